#include "readdiff.h"

#include "archiverecord.h"

#include <QHash>

namespace {

struct Parameter {
    QString address;
    QString value;
};

// Answer lines as (address, value) pairs with unique addresses.
QList<Parameter> parameters(const QByteArray &answer) {
    QList<Parameter> result;
    QHash<QString, int> seen;
    QString last;
    for (const QString &line : ArchiveRecord::lines(answer)) {
        const qsizetype open = line.indexOf(u'(');
        QString address = open < 0 ? line : line.left(open);
        const QString value =
            open < 0 ? QString() : line.mid(open + 1).chopped(line.endsWith(u')') ? 1 : 0);
        if (address.isEmpty() && open >= 0)
            address = last;
        else
            last = address;
        const int count = ++seen[address];
        result.append({count > 1 ? address + u'#' + QString::number(count) : address, value});
    }
    return result;
}

} // namespace

QList<ParameterChange> compareReads(const QByteArray &before, const QByteArray &after) {
    const QList<Parameter> old = parameters(before);
    const QList<Parameter> now = parameters(after);
    QHash<QString, QString> oldValues;
    for (const Parameter &p : old)
        oldValues.insert(p.address, p.value);
    QHash<QString, bool> inNow;
    QList<ParameterChange> changes;
    for (const Parameter &p : now) {
        inNow.insert(p.address, true);
        const auto it = oldValues.constFind(p.address);
        if (it == oldValues.constEnd())
            changes.append({p.address, {}, p.value, false, true});
        else if (*it != p.value)
            changes.append({p.address, *it, p.value, true, true});
    }
    for (const Parameter &p : old)
        if (!inNow.contains(p.address))
            changes.append({p.address, p.value, {}, true, false});
    return changes;
}

#include "common/pathci.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace pathci {
namespace {

QString joined(const QString &folder, const QString &name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The entry of `folder` whose name equals `name` without regard to case; the first in name order
// when several differ only in case, so the choice does not depend on the file system's order.
QString entryIgnoringCase(const QString &folder, const QString &name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

QString resolve(const QString &base, const QString &relative) {
    QString relativeSlashed = relative;
    relativeSlashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relativeSlashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString path = base;
    bool matching = true;
    for (const QString &part : parts) {
        QString name = part;
        if (matching && !QFileInfo::exists(joined(path, part))) {
            name = entryIgnoringCase(path, part);
            if (name.isEmpty()) {
                // Nothing below a missing component can match: the rest stays as given.
                matching = false;
                name = part;
            }
        }
        path = joined(path, name);
    }
    return path;
}

} // namespace pathci

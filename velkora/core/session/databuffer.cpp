#include "velkora/core/session/databuffer.h"

#include "common/description/answerlines.h"
#include "common/description/cp1251file.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"

#include <QRegularExpression>

bool DataBuffer::save(const QString &path) {
    if (!cp1251file::writeLines(path, QStringList{meterType} + lines))
        return false;
    modified = false;
    return true;
}

bool DataBuffer::load(const QString &path) {
    auto read = cp1251file::readLines(path);
    if (!read || read->isEmpty())
        return false;
    meterType = read->takeFirst();
    lines = *read;
    filled = true;
    modified = false;
    return true;
}

QString DataBuffer::identifier(const QString &home) const {
    if (!metertypename::isPlain(meterType))
        return {};
    return meterIdentifier(MeterDescription::ofType(home, meterType), lines);
}

QString DataBuffer::suggestedFileName(const QString &home, const QString &suffix,
                                      QDate date) const {
    QStringList parts;
    for (const QString &part : {meterType, identifier(home)})
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed());
    parts.append(date.toString(QStringLiteral("yyyy-MM-dd")));
    QString name = parts.join(QLatin1Char('_'));
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("-"));
    return name.left(120) + QLatin1Char('.') + suffix;
}

QString meterIdentifier(const MeterDescription &description, const QStringList &lines) {
    const QString address = description.text(u"DATA", u"IDEN");
    if (address.isEmpty())
        return {};
    const AnswerLines parsed = parseAnswerLines(lines);
    const qsizetype at = parsed.addresses.indexOf(address);
    return at < 0 ? QString() : parsed.values[at];
}

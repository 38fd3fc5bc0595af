#include "common/description/cp1251file.h"

#include "common/cp1251.h"

#include <QFile>
#include <QSaveFile>

namespace cp1251file {

std::optional<QStringList> readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = cp1251::decode(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines, qsizetype *badLine) {
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto encoded = cp1251::encode(lines[i]);
        if (!encoded) {
            if (badLine)
                *badLine = i;
            return false;
        }
        bytes += *encoded + "\r\n";
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace cp1251file

/*
 * Parses the install list into folder and file entries, stopping at the first entry whose path
 * would leave the install folder or whose packed name repeats. parse decodes the Windows-1251
 * text, tracks the current section and hands each key and value to add. add records the first
 * error, and parse stops there. components is the path check for both sections, and destinationOf
 * also serves as the duplicate test.
 */
#include "setup/core/installlist.h"

#include "common/cp1251.h"
#include "setup/package/packagefile.h"

InstallList InstallList::parse(QByteArrayView text) {
    InstallList list;
    QString section;
    // Splitting on '\n' alone leaves the '\r' of CR LF lines, which trimmed() below removes.
    const QStringList lines = cp1251::decode(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Upper-casing the name lets "[files]" and "[Files]" both match FILES in add.
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            continue;
        }
        // A line without '=' becomes a key with an empty value, so a [DIR] line "\Config\Ini"
        // gives key "\Config\Ini".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = (equals < 0 ? line : line.left(equals)).trimmed();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        list.add(section, key, value);
        // Stopping here keeps error() naming the first bad entry.
        if (!list.ok())
            break;
    }
    return list;
}

void InstallList::add(const QString &section, const QString &key, const QString &value) {
    if (section == QStringLiteral("DIR")) {
        // A repeated folder, in any case, is dropped without error, unlike a repeated file.
        if (components(key).isEmpty())
            mError = QStringLiteral("[DIR] ") + key;
        else if (!mFolders.contains(key, Qt::CaseInsensitive))
            mFolders.append(key);
    } else if (section == QStringLiteral("FILES")) {
        if (!packagefile::isFlatName(key) || components(value).isEmpty())
            mError = QStringLiteral("[FILES] ") + key + QLatin1Char('=') + value;
        else if (!destinationOf(key).isEmpty())
            mError = QStringLiteral("[FILES] ") + key;
        else
            mFiles.append({key, value});
    }
}

QString InstallList::destinationOf(QStringView name) const {
    for (const File &file : mFiles)
        if (file.name.compare(name, Qt::CaseInsensitive) == 0)
            return file.destination;
    return {};
}

QStringList InstallList::components(QStringView entry) {
    // For example "\Config/Ini" loses its leading '\', has '/' turned into '\' and gives Config,
    // Ini. "\\x" and "\" alone yield an empty part and are rejected.
    if (!entry.startsWith(u'\\'))
        return {};
    QString rest = entry.mid(1).toString();
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QStringList parts = rest.split(QLatin1Char('\\'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..") ||
            part.contains(QLatin1Char(':')) || part.contains(QChar(0)))
            return {};
    }
    return parts;
}

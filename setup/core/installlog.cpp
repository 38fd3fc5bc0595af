/*
 * Writes install.log one CR LF line at a time, and reads it back by splitting at the "Copy files:"
 * line into folders, the log's own path and the files.
 */
#include "setup/core/installlog.h"

#include "common/cp1251.h"
#include "common/description/cp1251file.h"
#include "setup/core/installconstants.h"

bool InstallLog::create(const QString &path) {
    mFile.setFileName(path);
    // NewOnly makes create fail when the file exists, so an earlier log is never overwritten.
    return mFile.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool InstallLog::append(const QString &line) {
    const std::optional<QByteArray> bytes = cp1251::encode(line);
    if (!bytes)
        return false;
    const QByteArray text = *bytes + QByteArrayLiteral("\r\n");
    // Flushing each line keeps everything listed so far on disk if the installation stops partway.
    return mFile.write(text) == text.size() && mFile.flush();
}

std::optional<InstallLog::Contents> InstallLog::read(const QString &path) {
    const std::optional<QStringList> lines = cp1251file::readLines(path);
    if (!lines)
        return std::nullopt;
    const qsizetype separator = lines->indexOf(installconstants::kCopyFilesLine);
    if (separator < 0)
        return std::nullopt;
    Contents contents;
    contents.folders = lines->mid(0, separator);
    const QStringList after = lines->mid(separator + 1);
    if (!after.isEmpty()) {
        contents.log = after.first();
        contents.files = after.mid(1);
    }
    // Empty lines are dropped after the split, so blank lines in the folder or file parts are
    // ignored.
    contents.folders.removeAll(QString());
    contents.files.removeAll(QString());
    return contents;
}

#pragma once

#include "common/safefile.h"

#include <optional>
#include <QString>
#include <QStringList>

// Text files of the home folder (descriptions, program, buffer and selection files) are
// Windows-1251 with CR LF line ends. Every such file is read and written here.
namespace cp1251file {

// The largest file readLines() reads by default: a buffer file holds at most one readout of the
// driver (4 MB) and its type line; program and selection files are far smaller.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// The lines of the file, CR LF or LF line ends accepted; an end after the last line adds no empty
// line. Nothing when the file is missing, is not a regular file (a folder, a pipe, /dev/zero), is
// larger than `maxBytes` or cannot be read; `result` (when given) then says which.
std::optional<QStringList> readLines(const QString &path, FileResult *result = nullptr,
                                     qint64 maxBytes = kMaxFileBytes);

// The lines of a file's bytes, as readLines() gives them.
QStringList linesOf(QByteArrayView bytes);

// Writes the lines, each followed by CR LF, through writeFileAtomically(): the file is replaced
// only once all of it is on the disk. False when a line holds a character without a Windows-1251
// form (its index goes to `badLine`, nothing is written) or the file cannot be written (`result`,
// when given, says why); the file on disk is then left as it was.
bool writeLines(const QString &path, const QStringList &lines, qsizetype *badLine = nullptr,
                FileResult *result = nullptr);

} // namespace cp1251file

#pragma once

#include <optional>
#include <QString>
#include <QStringList>

// Text files of the home folder (descriptions, program, buffer and selection files) are
// Windows-1251 with CR LF line ends. Every such file is read and written here.
namespace cp1251file {

// The lines of the file, CR LF or LF line ends accepted; an end after the last line adds no empty
// line. Nothing when the file cannot be read.
std::optional<QStringList> readLines(const QString &path);

// Writes the lines, each followed by CR LF, replacing the file only once all of it is written.
// False when a line holds a character without a Windows-1251 form (its index goes to `badLine`)
// or the file cannot be written; the file on disk is then left as it was.
bool writeLines(const QString &path, const QStringList &lines, qsizetype *badLine = nullptr);

} // namespace cp1251file

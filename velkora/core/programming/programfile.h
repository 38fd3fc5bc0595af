#pragma once

#include "common/safefile.h"

#include <optional>
#include <QString>
#include <QStringList>

// Program files (`Save/*.sav`, Windows-1251, CR LF): line 1 the program type, then the component
// names of the check boxes that were ticked (the last ticked box of the form first), the
// separator `-@-`, and the lines of a value gathering in save mode.
namespace programfile {

inline const QString kSeparator = QStringLiteral("-@-");

// What a program file holds.
struct Content {
    QString type;
    // The names to tick: the lines before the first separator, or every line after the type
    // when there is none.
    QStringList tickNames;
    // Every line after the type (names, separator and values): the answer lines to fill from.
    QStringList lines;
};

// The lines of a program file: `ticked` are the names of the ticked boxes in the form's order,
// `values` the save-mode gathering.
QStringList compose(const QString &type, const QStringList &ticked, const QStringList &values);

// The content of the lines of a file; nothing when they are no program file: no line, a first
// line that is no plain meter-type name, a control character (a binary file), or a value line
// after the separator that would break its write frame (frametext: a byte a 7-bit line delivers
// as a control character, "GROU1(A)PASSW(111111)"). For the last two `fault`, when given, names
// the line by its number in the file and says what is wrong ("Строка 4: ...").
std::optional<Content> split(const QStringList &lines, QString *fault = nullptr);

// Reads and splits `path`; nothing when it cannot be read or is no program file. `file`, when
// given, says why it could not be read (ok when it was read but is no program file); `fault`, when
// given, names the line that makes it no program file.
std::optional<Content> read(const QString &path, FileResult *file = nullptr,
                            QString *fault = nullptr);

// Writes `lines` atomically (a temporary file renamed over the old one). False when a line has a
// character without a Windows-1251 form or the file cannot be written; the old file then stays.
bool write(const QString &path, const QStringList &lines);

} // namespace programfile

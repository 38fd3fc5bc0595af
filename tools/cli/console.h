#pragma once

#include <QString>

// Standard output and standard error of velkora-cli.
namespace console {

// A coded message of the system on standard error, its lines as the message box shows them,
// after "<label>: ".
void printError(const QString &label, const QString &message);

// `text` on standard output (path "-") or into the file, UTF-8. False when the file cannot be
// written; it is then left as it was.
bool writeText(const QString &path, const QString &text);

} // namespace console

#pragma once

#include <QString>

// Standard output and standard error of velkora-cli.
namespace console {

// A coded message of the system on standard error, its lines as the message box shows them,
// after "<label>: ".
void printError(const QString &label, const QString &message);

// A closed standard output (the reader of a pipe went away) shows as a failed write instead of
// killing the program; called once at start.
void ignoreClosedPipes();

// Qt wants a private runtime folder; without one in the environment (a service account, a
// container) it warns on standard error at every run. Gives it the folder it would pick itself.
void provideRuntimeFolder();

// `text` on standard output (path "-") or into the file, UTF-8. False when the file cannot be
// written (it is then left as it was) or standard output failed (a full disk). On a closed pipe
// the program ends at once, quietly, with exit code 1.
bool writeText(const QString &path, const QString &text);

} // namespace console

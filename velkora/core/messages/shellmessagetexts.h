#pragma once

#include <QString>

// The coded messages of the shell's commands, shared by the window program and the command line.
// Each text begins with its code line.
namespace shellmessages {

QString portInitError();    // ERR100: the driver object could not be created
QString missingDataError(); // ERR510
QString badFormatError();   // ERR520
// ERR520 for a file that could not be read at all (missing, a pipe or device, too large):
// the path and the cause on lines of their own.
QString unreadableFileError(const QString &path, const QString &cause);
QString helpMissingError(const QString &home); // ERR530
QString emptyQuickReadError();                 // ERR540

} // namespace shellmessages

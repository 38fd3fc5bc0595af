#pragma once

#include <QString>

struct SelectionFile;

// The texts of the selective-read window and its selection files. An error text begins with its
// code line and is shown in an error box with one OK button.
namespace selectionmessages {

// ERR300: the description gives no request for a row any more.
QString requestMissing(const QString &rowName);
// ERR320: a selection file that cannot be loaded whole.
QString fileLoadError();
// ERR320 for a selection file that was not loaded, followed by what is wrong: the file that
// cannot be read or is empty (named in quotes), or the number of the line and its fault.
QString fileError(const SelectionFile &file, const QString &path);
// ERR350: a file that could not be written whole (the old file, if any, is left as it was).
QString writeError(const QString &path);
// Asked (warning, Yes/No) before a selection file is written over.
QString overwriteQuestion(const QString &path);
// Warned (OK/Cancel) before a selection file of another meter type is loaded.
QString typeMismatch(const QString &windowType, const QString &fileType);
// The first panel of the window's status bar.
QString configurationStatus(const QString &configurationName);

} // namespace selectionmessages

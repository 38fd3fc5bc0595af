#pragma once

#include <functional>
#include <QString>

class QDialog;
class QFileDialog;
class QWidget;

// Modal dialogs of the selective-read and parameter list windows. Every dialog runs through a
// runner, so that tests answer message boxes and file dialogs as a user would.
namespace selectiondialogs {

// Runs a modal dialog and returns its result (QDialog::exec by default).
using DialogRunner = std::function<int(QDialog &)>;
DialogRunner execRunner();

// An error box with one OK button (object name "ErrorBox").
void error(const DialogRunner &run, QWidget *parent, const QString &text);
// A Yes/No warning box ("QuestionBox"); true for Yes.
bool question(const DialogRunner &run, QWidget *parent, const QString &text);
// An OK/Cancel warning box ("WarningBox"); true for OK.
bool okCancel(const DialogRunner &run, QWidget *parent, const QString &text);

// A file dialog of the Save folder below `home` (object name `name`, title `title`), with its
// default extension and one filter; `saving` asks for a file to write (existing files are
// asked about by the caller), otherwise for an existing file. The chosen path, or empty when
// cancelled.
QString chooseFile(const DialogRunner &run, QWidget *parent, const QString &home, const char *name,
                   const QString &title, bool saving, const QString &suffix, const QString &filter);

} // namespace selectiondialogs

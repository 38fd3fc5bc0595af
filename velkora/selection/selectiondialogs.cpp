/*
 * Builds the message boxes and file dialogs of the selection windows and runs each through the
 * caller's DialogRunner, so a test runner can answer them in place of exec. box titles every
 * message box with the application's display name and gives it an object name a runner can
 * recognise. It also sets fixed button texts. The three message functions choose only icon, name
 * and buttons, then compare the result with the expected button.
 */
#include "velkora/selection/selectiondialogs.h"

#include "common/pathci.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace selectiondialogs {
namespace {

int box(const DialogRunner &run, QWidget *parent, QMessageBox::Icon icon, const char *name,
        const QString &text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, buttons, parent);
    box.setObjectName(QString::fromLatin1(name));
    // Only buttons the box has are relabelled, because button() returns null for a standard button
    // the box lacks.
    if (QAbstractButton *yes = box.button(QMessageBox::Yes))
        yes->setText(u"Да"_s);
    if (QAbstractButton *no = box.button(QMessageBox::No))
        no->setText(u"Нет"_s);
    // The type-mismatch warning names its buttons "ОК" and "Cancel" in its text.
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        ok->setText(u"ОК"_s);
    if (QAbstractButton *cancel = box.button(QMessageBox::Cancel))
        cancel->setText(u"Cancel"_s);
    // Callers compare this result with a standard button value, so a runner must return the
    // pressed button the way exec does.
    return run(box);
}

} // namespace

DialogRunner execRunner() {
    return [](QDialog &dialog) { return dialog.exec(); };
}

void error(const DialogRunner &run, QWidget *parent, const QString &text) {
    box(run, parent, QMessageBox::Critical, "ErrorBox", text, QMessageBox::Ok);
}

bool question(const DialogRunner &run, QWidget *parent, const QString &text) {
    return box(run, parent, QMessageBox::Warning, "QuestionBox", text,
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool okCancel(const DialogRunner &run, QWidget *parent, const QString &text) {
    return box(run, parent, QMessageBox::Warning, "WarningBox", text,
               QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

QString chooseFile(const DialogRunner &run, QWidget *parent, const QString &home, const char *name,
                   const QString &title, bool saving, const QString &suffix,
                   const QString &filter) {
    QFileDialog dialog(parent, title);
    dialog.setObjectName(QString::fromLatin1(name));
    // Qt's own dialog is used, and overwrite confirmation is turned off so the caller does the
    // asking.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(pathci::resolve(home, u"Save"_s));
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    // A rejected dialog, or one with nothing selected, gives an empty string.
    if (run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace selectiondialogs

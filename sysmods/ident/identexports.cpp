// Ident.so: the identification dialog the program shows before an exchange (device identifier)
// or a new window (meter type).
#include "common/moduleversion.h"
#include "sysmods/contract/sysmodexports.h"
#include "tidentform.h"

#include <QApplication>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

SYSMOD_EXPORT qint16 IdentExecute(const QString &caption, const QString &prompt,
                                  const QString &fileMask, qint32 mode, QString &result) {
    const auto dialogMode =
        mode == TIdentForm::TypeChoice ? TIdentForm::TypeChoice : TIdentForm::IdentifierEntry;
    TIdentForm dialog(dialogMode, QApplication::activeWindow());
    // In a type choice the result passed in names the type to offer first (the type just read).
    if (dialogMode == TIdentForm::TypeChoice) {
        dialog.listTypes(fileMask);
        dialog.preselect(result);
    }
    dialog.setWindowTitle(caption);
    dialog.setPrompt(prompt);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    result = dialog.acceptedText();
    return -1;
}

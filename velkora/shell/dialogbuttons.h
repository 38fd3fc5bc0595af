#pragma once

#include <functional>
#include <QString>

class QDialog;
class QDialogButtonBox;

// The confirm and cancel buttons of the shell's dialogs: `okText` ("ОК" or "OK", as each dialog
// writes it) named OkBtn and default, "Отмена" named CancelBtn. OK runs `confirm`, which decides
// whether the dialog closes; "Отмена" rejects the dialog.
QDialogButtonBox *okCancelButtons(QDialog *dialog, const QString &okText,
                                  std::function<void()> confirm);

/*
 * Builds the OK and "Отмена" button box owned by `dialog`. OK is the default button but only runs
 * `confirm`, so the dialog closes on OK only if `confirm` accepts it; "Отмена" rejects the dialog
 * directly.
 */
#include "velkora/shell/dialogbuttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

QDialogButtonBox *okCancelButtons(QDialog *dialog, const QString &okText,
                                  std::function<void()> confirm) {
    auto *buttons = new QDialogButtonBox(dialog);
    auto *ok = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, std::move(confirm));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}

#include "velkora/shell/tpasswordform.h"
#include "velkora/shell/dialogbuttons.h"

#include "velkora/shell/shellmessages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPasswordForm::TPasswordForm(UserRecords users, QWidget *parent)
    : QDialog(parent), mUsers(std::move(users)), mPassword(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("Идентификация"));
    // Above the splash, which stays on top until the main window has been up a while.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    mPassword->setObjectName(QStringLiteral("PasswordEdit"));
    mPassword->setEchoMode(QLineEdit::Password);
    // Any password the users window can set can be typed here: no shorter limit.

    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("ОК"), [this] { confirm(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Введите пароль для доступа к программе"), this));
    layout->addWidget(mPassword);
    layout->addWidget(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void TPasswordForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    const auto password = mUsers.defaultUserPassword();
    if (!password)
        return;
    mPassword->setText(*password);
    // Confirmed once the dialog has been painted, so the user sees whom the program logs in as.
    QMetaObject::invokeMethod(this, &TPasswordForm::confirm, Qt::QueuedConnection);
}

void TPasswordForm::confirm() {
    mLevel = mUsers.loginLevel(mPassword->text());
    if (mLevel == accesslevel::kNone) {
        shellmessages::error(this, QStringLiteral("В доступе отказано!"));
        return;
    }
    accept();
}

/*
 * Asks for a user's password and checks it against the stored record names it was given. For each
 * access level, UserRecords::valueName derives a name from the level and the password; the first
 * name found in the list accepts the dialog and stores the enciphered password. With "keep last
 * access" ticked, the dialog accepts with an empty result.
 */
#include "velkora/shell/tdefaultuserform.h"
#include "velkora/shell/dialogbuttons.h"

#include "velkora/shell/shellmessages.h"
#include "velkora/shell/users/recordcipher.h"
#include "velkora/shell/users/userrecords.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDefaultUserForm::TDefaultUserForm(QStringList valueNames, QWidget *parent)
    : QDialog(parent), mNames(std::move(valueNames)), mPassword(new QLineEdit(this)),
      mKeepLast(new QCheckBox(QStringLiteral("Сохранить последний доступ"), this)) {
    setObjectName(QStringLiteral("DefaultUserForm"));
    setWindowTitle(QStringLiteral("Идентификация пользователя"));
    mPassword->setObjectName(QStringLiteral("PasswordEdit"));
    mPassword->setEchoMode(QLineEdit::Password);
    mKeepLast->setObjectName(QStringLiteral("KeepLastCB"));
    // While "keep last access" is ticked, the password field is disabled and ignored.
    connect(mKeepLast, &QCheckBox::toggled, mPassword, &QLineEdit::setDisabled);

    auto *text = new QLabel(QStringLiteral("Введите пароль пользователя, от чьего имени будет "
                                           "совершаться вход в программу"),
                            this);
    text->setWordWrap(true);
    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("OK"), [this] { confirm(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(mPassword);
    layout->addWidget(mKeepLast);
    layout->addWidget(buttons);
    resize(360, sizeHint().height());
}

void TDefaultUserForm::confirm() {
    // Cleared first, so keeping the last access, or an earlier attempt, leaves no old value
    // behind.
    mWind.clear();
    if (mKeepLast->isChecked()) {
        accept();
        return;
    }
    // Levels are tried from 0 upwards, and the first level whose derived name is listed wins.
    for (int level = 0; level < accesslevel::kCount; ++level) {
        const auto name = UserRecords::valueName(level, mPassword->text());
        if (name && mNames.contains(*name)) {
            // If enciphering fails, the result is empty, the same as keeping the last access.
            mWind = recordcipher::encipher(mPassword->text()).value_or(QString());
            accept();
            return;
        }
    }
    shellmessages::error(this, QStringLiteral("Пользователь с таким паролем не существует!"));
    // The dialog stays open with an empty field for another try.
    mPassword->clear();
}

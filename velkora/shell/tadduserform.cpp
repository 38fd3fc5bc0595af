/*
 * The dialog for adding or editing a user, with a description, a password typed twice and an
 * access level. Combo index i stands for level i + 1. prepareAdding or prepareEditing fills the
 * fields before the dialog is shown. OK goes through confirm, which accepts only a non-empty
 * password equal to its confirmation, and only if onConfirm agrees when it is set. A disabled
 * combo makes level return the built-in level.
 */
#include "velkora/shell/tadduserform.h"
#include "velkora/shell/dialogbuttons.h"

#include "velkora/shell/users/userrecords.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordEdit(QWidget *parent, const char *name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TAddUserForm::TAddUserForm(QWidget *parent)
    : QDialog(parent), mDescription(new QLineEdit(this)),
      mPassword(passwordEdit(this, "PasswordEdit")), mConfirm(passwordEdit(this, "ConfirmEdit")),
      mLevel(new QComboBox(this)), mLevelText(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("AddUserForm"));
    mDescription->setObjectName(QStringLiteral("DescriptionEdit"));
    mLevel->setObjectName(QStringLiteral("LevelCombo"));
    mLevel->addItems(accesslevel::choosableLabels());
    mLevelText->setObjectName(QStringLiteral("LevelMemo"));
    mLevelText->setReadOnly(true);
    mLevelText->setFixedHeight(64);
    // Editing the password empties the confirmation, so a changed password must be typed twice.
    // setText emits no textEdited, so prepareEditing can fill both fields.
    connect(mPassword, &QLineEdit::textEdited, mConfirm, &QLineEdit::clear);
    connect(mLevel, &QComboBox::currentIndexChanged, this, &TAddUserForm::showLevelDescription);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Описание пользователя"), mDescription);
    form->addRow(QStringLiteral("Пароль"), mPassword);
    form->addRow(QStringLiteral("Подтверждение"), mConfirm);
    form->addRow(QStringLiteral("Метод доступа"), mLevel);
    form->addRow(mLevelText);

    // OK only calls confirm; the dialog stays open for as long as confirm refuses.
    QDialogButtonBox *buttons = okCancelButtons(this, QStringLiteral("OK"), [this] { confirm(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

void TAddUserForm::prepareAdding(const QString &description) {
    setWindowTitle(QStringLiteral("Новый пользователь"));
    mDescription->setText(description);
    // Under index = level - 1, index kOrdinary - 1 selects the ordinary level.
    mLevel->setCurrentIndex(accesslevel::kOrdinary - 1);
    showLevelDescription();
}

void TAddUserForm::prepareEditing(const QString &description, int level, const QString &password) {
    setWindowTitle(QStringLiteral("Свойства пользователя \"") + description + QLatin1Char('"'));
    mDescription->setText(description);
    const bool builtIn = level == accesslevel::kBuiltIn;
    // The built-in level shows entry 0 with the combo disabled. Other levels are clamped to
    // 1..kOrdinary: level 0 shows entry 0, and a level above kOrdinary shows the ordinary entry.
    mLevel->setCurrentIndex(builtIn ? 0 : std::clamp(level, 1, accesslevel::kOrdinary) - 1);
    mLevel->setEnabled(!builtIn);
    showLevelDescription();
    mPassword->setText(password);
    mConfirm->setText(password);
}

QString TAddUserForm::description() const {
    return mDescription->text();
}

QString TAddUserForm::password() const {
    return mPassword->text();
}

int TAddUserForm::level() const {
    // A disabled combo marks the built-in user, whatever entry it shows.
    return mLevel->isEnabled() ? mLevel->currentIndex() + 1 : accesslevel::kBuiltIn;
}

void TAddUserForm::showLevelDescription() {
    mLevelText->setPlainText(accesslevel::description(mLevel->currentIndex() + 1));
}

void TAddUserForm::confirm() {
    // An empty or mismatched password keeps the dialog open without a message.
    if (mPassword->text().isEmpty() || mPassword->text() != mConfirm->text())
        return;
    if (!onConfirm || onConfirm())
        accept();
}

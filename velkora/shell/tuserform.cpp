/*
 * Lists the user records, one row each with the description and the access level's label. Records
 * are added, edited and deleted through TAddUserForm. mNames holds, row by row, the stored value
 * name of each record, and storeFromDialog keeps it, the table and the records in step. Closing
 * the dialog through done() settles the default user. It is cleared when a password is required at
 * start; otherwise it is chosen in TDefaultUserForm.
 */
#include "velkora/shell/tuserform.h"

#include "velkora/shell/shellmessages.h"
#include "velkora/shell/tadduserform.h"
#include "velkora/shell/tdefaultuserform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton *button(QWidget *parent, const QString &caption, const char *name) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so Enter in the dialog does not trigger Add or Delete.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TUserForm::TUserForm(UserRecords users, int accessLevel, QWidget *parent)
    : QDialog(parent), mUsers(std::move(users)), mList(new QTableWidget(1, 2, this)),
      mAdd(button(this, QStringLiteral("Добавить"), "AddBtn")),
      mDelete(button(this, QStringLiteral("Удалить"), "DeleteBtn")),
      mProperties(button(this, QStringLiteral("Свойства"), "PropertiesBtn")),
      mRequirePassword(
          new QCheckBox(QStringLiteral("Требовать ввод пароля при запуске программы"), this)) {
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("Пользователи"));
    mList->setObjectName(QStringLiteral("UsersList"));
    mList->setHorizontalHeaderLabels(
        {QStringLiteral("Описание пользователя"), QStringLiteral("Метод доступа")});
    mList->setSelectionBehavior(QAbstractItemView::SelectRows);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mList->verticalHeader()->hide();
    mList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    mList->setColumnWidth(1, 170);
    mRequirePassword->setObjectName(QStringLiteral("RequirePasswordCB"));
    auto *close = button(this, QStringLiteral("Закрыть"), "CloseBtn");

    connect(mAdd, &QPushButton::clicked, this, &TUserForm::addUser);
    connect(mDelete, &QPushButton::clicked, this, &TUserForm::deleteUser);
    connect(mProperties, &QPushButton::clicked, this, &TUserForm::editUser);
    connect(mList, &QTableWidget::cellDoubleClicked, this, &TUserForm::editUser);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // At kUser level or above, the list and its editing buttons are disabled. The password
    // checkbox and Close stay usable.
    if (accessLevel >= accesslevel::kUser) {
        for (QWidget *w : {static_cast<QWidget *>(mAdd), static_cast<QWidget *>(mDelete),
                           static_cast<QWidget *>(mProperties), static_cast<QWidget *>(mList)})
            w->setEnabled(false);
    }

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {mAdd, mDelete, mProperties})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(mList, 1);
    listRow->addLayout(buttons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(mRequirePassword, 1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Список пользователей программы"), this));
    layout->addLayout(listRow);
    layout->addLayout(bottom);
    resize(560, 320);
}

void TUserForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The checkbox is checked when no default user is stored.
    mRequirePassword->setChecked(mUsers.wind().isEmpty());
    reload();
}

void TUserForm::reload() {
    mNames.clear();
    mList->clearContents();
    const QList<UserRecord> records = mUsers.records();
    // At least one row, so an empty list keeps a blank row. Rows past the records have no entry in
    // mNames.
    mList->setRowCount(std::max<qsizetype>(1, records.size()));
    for (int row = 0; row < records.size(); ++row) {
        mNames.append(records[row].valueName);
        setRow(row, records[row].description, accesslevel::label(records[row].level));
    }
}

void TUserForm::setRow(int row, const QString &description, const QString &levelLabel) {
    // Grows the table when a new record is added just after the last one.
    if (row >= mList->rowCount())
        mList->setRowCount(row + 1);
    mList->setItem(row, 0, new QTableWidgetItem(description));
    mList->setItem(row, 1, new QTableWidgetItem(levelLabel));
}

int TUserForm::selectedRow() const {
    const int row = mList->currentRow();
    // Returns -1 for no current row, or for a row with no record, such as the blank row of an
    // empty list.
    return row >= 0 && row < mNames.size() ? row : -1;
}

void TUserForm::addUser() {
    TAddUserForm dialog(this);
    // With two records the proposed description is "Пользователь 3"; the new record takes row 2,
    // which is mNames.size().
    dialog.prepareAdding(QStringLiteral("Пользователь ") + QString::number(mNames.size() + 1));
    const int row = int(mNames.size());
    dialog.onConfirm = [&] { return storeFromDialog(dialog, row); };
    dialog.exec();
}

void TUserForm::editUser() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The record is looked up by row, relying on records() keeping the order reload listed them
    // in.
    const UserRecord record = mUsers.records().value(row);
    TAddUserForm dialog(this);
    dialog.prepareEditing(mList->item(row, 0)->text(), record.level, record.password);
    dialog.onConfirm = [&] { return storeFromDialog(dialog, row); };
    dialog.exec();
}

bool TUserForm::storeFromDialog(TAddUserForm &dialog, int row) {
    // No value name means the password holds invalid characters. The duplicate check runs only
    // when a name exists, and it skips the record's own name, so an unchanged edit passes.
    const auto name = UserRecords::valueName(dialog.level(), dialog.password());
    const QString oldName = mNames.value(row);
    // Two records of one level and password would be one stored value: the second would
    // silently replace the first user.
    if (name && *name != oldName && mNames.contains(*name)) {
        shellmessages::error(&dialog, QStringLiteral("Пользователь с таким паролем и методом "
                                                     "доступа уже существует!"));
        return false;
    }
    if (!name) {
        shellmessages::error(&dialog, QStringLiteral("Пароль содержит недопустимые символы!"));
        return false;
    }
    // The old record is removed before writing, so an edit that changes the level or password
    // leaves no stale stored value.
    if (!oldName.isEmpty())
        mUsers.remove(oldName);
    if (!mUsers.write(dialog.level(), dialog.password(), dialog.description())) {
        shellmessages::error(&dialog, QStringLiteral("Описание содержит недопустимые символы!"));
        return false;
    }
    setRow(row, dialog.description(), accesslevel::label(dialog.level()));
    // An edit replaces the row's name in place; an add appends it.
    if (row < mNames.size())
        mNames[row] = *name;
    else
        mNames.append(*name);
    return true;
}

void TUserForm::deleteUser() {
    const int row = selectedRow();
    if (row < 0)
        return;
    // The built-in account is recognised by the level label shown in its row.
    if (mList->item(row, 1)->text() == accesslevel::label(accesslevel::kBuiltIn)) {
        shellmessages::error(this, QStringLiteral("Встроенную учетную запись удалить нельзя!"));
        return;
    }
    const QString description = mList->item(row, 0)->text();
    if (!shellmessages::question(this, QStringLiteral("Удалить запись: \"") + description +
                                           QStringLiteral("\"?")))
        return;
    // Removed by its stored name, then the table is rebuilt from the remaining records.
    mUsers.remove(mNames.at(row));
    mList->setRowCount(1);
    reload();
}

// Runs for every way the dialog closes, Close included. An empty default user clears it. Otherwise
// the default user changes only when the chooser is accepted with a non-empty choice.
void TUserForm::done(int result) {
    if (mRequirePassword->isChecked()) {
        mUsers.setWind({});
    } else {
        // "Отмена" closes the window too, leaving the default user as it was: the window is
        // never a trap for someone who does not know that user's password.
        TDefaultUserForm dialog(mNames, this);
        if (dialog.exec() == QDialog::Accepted && !dialog.chosenWind().isEmpty())
            mUsers.setWind(dialog.chosenWind());
    }
    QDialog::done(result);
}

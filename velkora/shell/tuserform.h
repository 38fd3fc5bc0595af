#pragma once

#include "velkora/shell/users/userrecords.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QTableWidget;

// The users window "Пользователи": the user records, adding, editing and deleting them, and
// whether the program asks for a password at start. Below level 1 only "Закрыть" works.
class TUserForm : public QDialog {
    Q_OBJECT
public:
    TUserForm(UserRecords users, int accessLevel, QWidget *parent = nullptr);

    // Closing asks for the default user unless a password is required at start; the window
    // stays open when that dialog is cancelled.
    void done(int result) override;

    // The kept value names in row order.
    const QStringList &valueNames() const { return mNames; }

    void addUser();
    void editUser();
    void deleteUser();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void setRow(int row, const QString &description, const QString &levelLabel);
    int selectedRow() const;
    // Stores the record of the user dialog in `row` (a new row when `row` is the user count).
    bool storeFromDialog(class TAddUserForm &dialog, int row);

    UserRecords mUsers;
    QStringList mNames;
    QTableWidget *mList;
    QPushButton *mAdd;
    QPushButton *mDelete;
    QPushButton *mProperties;
    QCheckBox *mRequirePassword;
};

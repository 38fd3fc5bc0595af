#pragma once

#include "velkora/shell/users/userrecords.h"

#include <QDialog>

class QLineEdit;

// The login dialog "Идентификация": the typed password selects the user record and with it the
// access level. A default user with an existing record fills the field and confirms itself as
// soon as the dialog is shown.
class TPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordForm(UserRecords users, QWidget *parent = nullptr);

    // The access level of the accepted login, accesslevel::kNone before one.
    int accessLevel() const { return mLevel; }

    // "ОК": accepts with the lowest level that has a record of the typed password, else shows
    // "В доступе отказано!" and stays open.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;

private:
    UserRecords mUsers;
    QLineEdit *mPassword;
    int mLevel = accesslevel::kNone;
};

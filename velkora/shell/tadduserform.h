#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The user dialog: description, password with its confirmation and the access level of a record
// being added ("Новый пользователь") or edited ("Свойства пользователя ...").
class TAddUserForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddUserForm(QWidget *parent = nullptr);

    // Adding: the description preset, level "Обычный".
    void prepareAdding(const QString &description);
    // Editing: the row's description, level and password; the built-in administrator's level
    // shows "Администратор" and cannot be changed.
    void prepareEditing(const QString &description, int level, const QString &password);

    QString description() const;
    QString password() const;
    // The level to store: list index + 1, or 0 while the level list is locked.
    int level() const;

    // Called by "OK" once the password is not empty and both fields agree; returns false to keep
    // the dialog open.
    std::function<bool()> onConfirm;

private:
    void confirm();
    void showLevelDescription();

    QLineEdit *mDescription;
    QLineEdit *mPassword;
    QLineEdit *mConfirm;
    QComboBox *mLevel;
    QPlainTextEdit *mLevelText;
};

#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;

// "Идентификация пользователя": whose password the program logs in with when no password is
// asked at start.
class TDefaultUserForm : public QDialog {
    Q_OBJECT
public:
    // `valueNames`: the stored names of the records the users window lists.
    TDefaultUserForm(QStringList valueNames, QWidget *parent = nullptr);

    // The stored form of the chosen password when the dialog ended with a new default user;
    // empty when "Сохранить последний доступ" kept the last one.
    const QString &chosenWind() const { return mWind; }

private:
    void confirm();

    QStringList mNames;
    QLineEdit *mPassword;
    QCheckBox *mKeepLast;
    QString mWind;
};

#pragma once

#include <QDialog>

// The exit dialog "Выход из программы": "Продолжить" (OK, default) keeps the wizard going,
// "Выход" (Cancel) ends it.
class TExitForm : public QDialog {
    Q_OBJECT
public:
    explicit TExitForm(QWidget *parent = nullptr);
    // Shows the dialog modally; true when the user chose "Выход".
    bool askExit();
};

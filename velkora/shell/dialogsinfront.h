#pragma once

#include <QObject>

class QDialog;

// Brings every dialog and message box of the program in front of its stay-on-top windows (the
// control window "Инспектор", the port settings): a box that opened behind them could be neither
// seen nor answered, and the program would wait for it. Installed on the application; a dialog
// shown while such a window is visible is made to stay on top as well, and so comes up above it.
// The program's own dialogs keep the size they are shown with (a single border, no resize
// handle under their buttons).
class DialogsInFront : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void keepSize(QDialog *dialog);
};

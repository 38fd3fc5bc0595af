#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QVBoxLayout;

// One page of the wizard: a modal dialog with the greyed product name at the top, the page's
// content, and the buttons "< Назад" (result Back), "Далее >" (result OK, default) and "Отмена".
// "Отмена" and the window's close box ask the exit dialog first; only "Выход" there closes the
// page with the result Cancel.
class TWizardPage : public QDialog {
    Q_OBJECT
public:
    enum Result { Cancel = QDialog::Rejected, Ok = QDialog::Accepted, Back = 2 };

    // `confirmExit` shows the exit dialog: true for "Выход". The page does not own it.
    TWizardPage(const QString &objectName, const QString &caption,
                std::function<bool()> confirmExit, QWidget *parent = nullptr);

    QPushButton *backButton() const { return mBack; }
    QPushButton *nextButton() const { return mNext; }
    QPushButton *cancelButton() const { return mCancel; }
    // What "Отмена" does on this page.
    void requestCancel() { cancelRequested(); }

protected:
    // The layout of the page's own content, between the product name and the buttons.
    QVBoxLayout *content() const { return mContent; }
    // Called by "Далее >": true lets the page close with OK.
    virtual bool acceptNext() { return true; }
    // Called by "Отмена" and the close box; the default asks the exit dialog.
    virtual void cancelRequested();
    bool confirmExit() const { return mConfirmExit(); }

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<bool()> mConfirmExit;
    QVBoxLayout *mContent = nullptr;
    QPushButton *mBack = nullptr;
    QPushButton *mNext = nullptr;
    QPushButton *mCancel = nullptr;
    bool mClosingForExit = false;
};

// A label of the page's text: word-wrapped, with CR LF shown as line breaks.
class QLabel;
QLabel *pageLabel(const QString &text, const QString &objectName, QWidget *parent);

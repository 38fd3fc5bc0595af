#pragma once

#include <QByteArray>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QToolButton;

// The exchange monitor, a panel at the right edge of the main window: every frame sent as a line
// beginning with ">", every chunk received appended after "<", with search, follow mode and a
// pop-up menu. The panel hides and shows itself with its splitter; saving and the detail view
// are the main window's (signals).
class TMonitorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 179;
    static constexpr int kMaxWidth = 400;

    explicit TMonitorPanel(QWidget *parent = nullptr);

    // A frame just written (event 100) and a chunk just received (event 110).
    void transmit(const QByteArray &frame);
    void receive(const QByteArray &chunk);
    void clearText();
    void setTextFont(const QFont &font);

    // The text as the monitor shows it, and its bytes (line breaks as CR LF).
    QString text() const;
    QByteArray bytes() const;
    QByteArray selectedBytes() const;

    // Searches forward from the end of the selection (from the start when nothing is selected),
    // letters in any case; a match is selected and the monitor gets the focus. False when the
    // text was not found: nothing changes.
    bool search();
    bool followMode() const { return mFollow; }
    void setFollowMode(bool on);

    QPlainTextEdit *textView() const { return mText; }
    QLineEdit *findEdit() const { return mFindEdit; }
    QLabel *findHint() const { return mHint; }
    QMenu *popupMenu() const { return mMenu; }
    // Brings the pop-up menu's items up to date (done when it opens).
    void updateMenu();

Q_SIGNALS:
    void saveRequested();
    void detailRequested(const QByteArray &bytes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createToolPanel();
    void createMenu();
    void layoutToolPanel();
    void appendAtEnd(const QString &text);
    void showEnd();
    void hideHint();
    void hintTick();
    void searchTextChanged(const QString &text);
    void toggleFollow();

    QFrame *mToolPanel = nullptr;
    QFrame *mBevel = nullptr;
    QLabel *mTitle = nullptr;
    QToolButton *mClose = nullptr;
    QLineEdit *mFindEdit = nullptr;
    QToolButton *mFindBtn = nullptr;
    QLabel *mHint = nullptr;
    QToolButton *mFollowBtn = nullptr;
    QPlainTextEdit *mText = nullptr;
    QTimer *mHintTimer = nullptr;
    QMenu *mMenu = nullptr;
    QAction *mCopy = nullptr;
    QAction *mDetail = nullptr;
    bool mFollow = false;
    bool mTransmitPending = false;
    bool mEndsWithCr = false; // the last chunk ended with CR: a LF first in the next one pairs it
};

// The detail window of monitor data: a child window of the main window with the hexadecimal dump
// of the bytes it was given. Frees itself when closed.
class TMonitorDetailForm : public QWidget {
    Q_OBJECT
public:
    TMonitorDetailForm(const QString &dump, QWidget *parent = nullptr);
    QPlainTextEdit *detailText() const { return mText; }

private:
    QPlainTextEdit *mText;
};

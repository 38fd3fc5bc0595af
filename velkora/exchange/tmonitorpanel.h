#pragma once

#include "velkora/core/session/exchangetrace.h"
#include "velkora/exchange/monitortext.h"

#include <QByteArray>
#include <QFont>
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
// pop-up menu. It keeps the exact bytes and shows them as Windows-1251 text with control bytes
// by name, or in the OEM view (MonitorText). The text of earlier exchanges stays, each after a
// line naming it, until the user clears it. Beside the bytes it keeps a trace of the same frames,
// chunks and notes with their times (ExchangeTrace), which velkora-metersim --replay plays. The
// panel hides and shows itself with its splitter; saving and the detail view are the main
// window's (signals).
class TMonitorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 179;
    // Wide enough for a sign-on and most answers on one line; the user may widen it further, as
    // far as the client area keeps its own minimum, so that long frames are seen whole.
    static constexpr int kWideWidth = 400;
    // The monitor's font when the chosen one is not on this system.
    static QFont fallbackFont();

    explicit TMonitorPanel(QWidget *parent = nullptr);

    // A frame just written (event 100) and a chunk just received (event 110).
    void transmit(const QByteArray &frame);
    void receive(const QByteArray &chunk);
    // A line of the monitor's own (the exchange beginning, a note on the port), in a line of its
    // own; it does not show the panel.
    void addNote(const QString &line);
    // "Очистить": forgets every byte and the trace.
    void clearText();
    // The font, or the fallback when its family is not on this system.
    void setTextFont(const QFont &font);

    // The text as the monitor shows it, and the exact bytes behind all of it or the selection.
    QString text() const;
    QByteArray bytes() const;
    QByteArray selectedBytes() const;
    // The trace of everything shown since the monitor was made or cleared (UTF-8 lines).
    const QByteArray &traceText() const { return mTrace.text(); }

    // The OEM view instead of the readable one; viewChanged() tells when the user switches.
    bool oemView() const { return mContent.view() == MonitorText::View::Oem; }
    void setOemView(bool on);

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
    void oemViewChosen(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createToolPanel();
    void createMenu();
    void layoutToolPanel();
    void appendBytes(QByteArrayView bytes);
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
    QAction *mOem = nullptr;
    MonitorText mContent;
    ExchangeTrace mTrace;
    bool mFollow = false;
    bool mTransmitPending = false;
};

// The detail window of monitor data: a child window of the main window with the hexadecimal dump
// of the bytes it was given. Frees itself when closed.
class TMonitorDetailForm : public QWidget {
    Q_OBJECT
public:
    TMonitorDetailForm(const QString &dump, QWidget *parent = nullptr);
    QPlainTextEdit *detailText() const { return mText; }
    // Wide enough for a whole row of the dump and for the caption, high enough for the rows up
    // to a screenful.
    QSize sizeHint() const override;

private:
    QPlainTextEdit *mText;
};

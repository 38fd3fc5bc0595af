#pragma once

#include <QDialog>
#include <QTime>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The exchange control window "Инспектор": port, speeds, action, status, byte counters, the time
// since it was shown, the progress with the time left and a cancel button, for one operation. It
// stays on top while the operation runs and frees itself when closed. "Отмена" and Escape ask to
// cancel the exchange (cancelRequested); the window itself stays until the exchange has ended.
class TControlForm : public QDialog {
    Q_OBJECT
public:
    // Centred on `mainWindow`; shown by open().
    explicit TControlForm(QWidget *mainWindow);

    // Fills the labels for a new operation and shows the window; the clock starts at 0:00:00.
    void open(const QString &port, const QString &startSpeed, const QString &action,
              const QString &status);

    void setWorkSpeed(const QString &text);
    void setStatus(const QString &text);
    void setTransmitted(qint64 count);
    void setReceived(qint64 count);
    // From stay-on-top to a normal window, so that a message box can come in front of it.
    void setNormalStyle();
    // `done` of `total` (requests or bytes); a total of 0 or less shows no progress yet.
    void setProgress(qint64 done, qint64 total);
    // The exchange has ended: the clock stops and cancelling is no longer offered.
    void finish();

    QString timeText() const;
    QString progressText() const;

Q_SIGNALS:
    void cancelRequested();

protected:
    void reject() override;

public Q_SLOTS:
    // One second has passed.
    void tick();

private:
    QLabel *valueLabel(const char *name);

    QLabel *mPort;
    QLabel *mStartBaud;
    QLabel *mWorkBaud;
    QLabel *mAction;
    QLabel *mStatus;
    QLabel *mTransmit;
    QLabel *mCount;
    QLabel *mTime;
    QProgressBar *mProgress;
    QLabel *mLeft;
    QPushButton *mCancel;
    QTimer *mTimer;
    QTime mElapsed;
    qint64 mDone = 0;
    qint64 mTotal = 0;
};

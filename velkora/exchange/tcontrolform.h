#pragma once

#include <QDialog>
#include <QTime>

class QLabel;
class QTimer;

// The exchange control window "Инспектор": port, speeds, action, status, byte counters and the
// time since it was shown, for one operation. It stays on top while the operation runs and frees
// itself when closed.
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

    QString timeText() const;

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
    QTimer *mTimer;
    QTime mElapsed;
};

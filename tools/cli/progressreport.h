#pragma once

#include "exchangeobserver.h"

#include <QElapsedTimer>
#include <QString>

// Progress of one meter's command on standard error, in the words of the exchange control
// window: the action, the meter type, the working speed, the bytes sent and received, the time
// since the start and the final status. On a terminal the byte counts run on one line; in a file
// only the steps are written. Nothing at all when quiet.
class ProgressReport : public ExchangeObserver {
public:
    // `oneLineAtATime`: no other line reports at the same time, so the counters may run on the
    // terminal's last line.
    ProgressReport(QString label, bool quiet, bool oneLineAtATime = true);

    // A step of the command ("Считывание всех параметров...").
    void step(const QString &text);
    // An open session: every answer ends with event 410, not the exchange.
    void setSession(bool on) { mSession = on; }
    void hostEvent(const HostEvent &event) override;

private:
    void print(const QString &text);
    void showCounters();
    QString counters() const;

    QString mLabel;
    bool mQuiet;
    bool mLive;
    bool mCountersShown = false;
    bool mSession = false;
    int mSpeed = -1;
    qint64 mSent = 0;
    qint64 mReceived = 0;
    QElapsedTimer mClock;
    qint64 mLastShownMs = -1;
};

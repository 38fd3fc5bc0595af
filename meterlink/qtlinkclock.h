#pragma once

#include "meterlink/linkclock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Real time for the driver: the answer timer `Timer1` is a one-shot QTimer and deferred calls
// go through the host's event loop, so an answer notification runs after the receive handler
// has returned.
class QtLinkClock final : public QObject, public LinkClock {
    Q_OBJECT
public:
    QtLinkClock();

    qint64 now() const override;
    void sleep(int ms) override;
    void startAnswerTimer(int ms) override;
    void stopAnswerTimer() override;
    bool answerTimerActive() const override;
    void defer() override;

private:
    QElapsedTimer mTick;
    QTimer mTimer1;
};

/*
 * Adapts LinkClock to Qt: a QElapsedTimer started at construction gives now(), a single-shot
 * QTimer is the answer timer, and defer() queues a call through this object's event loop; each
 * callback reaches the Events sink only when one is set.
 */
#include "meterlink/qtlinkclock.h"

#include <QThread>

QtLinkClock::QtLinkClock() {
    mTick.start();
    mTimer1.setSingleShot(true);
    connect(&mTimer1, &QTimer::timeout, this, [this] {
        if (mEvents)
            mEvents->answerTimerExpired();
    });
}

qint64 QtLinkClock::now() const {
    return mTick.elapsed();
}

// Blocks the calling thread, so timer expiry and received bytes wait until it returns.
void QtLinkClock::sleep(int ms) {
    QThread::msleep(ulong(ms));
}

void QtLinkClock::startAnswerTimer(int ms) {
    mTimer1.start(ms);
}

void QtLinkClock::stopAnswerTimer() {
    mTimer1.stop();
}

bool QtLinkClock::answerTimerActive() const {
    return mTimer1.isActive();
}

void QtLinkClock::defer() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (mEvents)
                mEvents->runDeferred();
        },
        Qt::QueuedConnection);
}

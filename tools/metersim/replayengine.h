#pragma once

#include "metersim/replaytrace.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The meter's side of a recorded exchange, fed with the bytes the host sends and the time: each
// host frame that equals the next recorded one is answered with the recorded answers, at the
// recorded delays after it. The first byte that differs stops the replay with a report of where
// (the host frame's number, its trace line and the byte's position); so does a frame the trace
// does not have. Once every frame was played, a host that sends the first frame again plays the
// session again. No port, no sleeping: times are monotonic microseconds.
class ReplayEngine {
public:
    explicit ReplayEngine(ReplayTrace trace) : mTrace(std::move(trace)) {}

    void receive(QByteArrayView bytes, qint64 nowUs);
    // Answer bytes due by `nowUs`, in order.
    QByteArray take(qint64 nowUs);
    // When the next answer is due; -1 when none waits.
    qint64 nextDueUs() const;

    // Every host frame so far matched the trace.
    bool matching() const { return mMismatch.isEmpty(); }
    // The report of the first difference (empty while matching).
    QString mismatch() const { return mMismatch; }
    // Host frames matched so far, and in the trace.
    int framesMatched() const { return mNext; }
    int frameCount() const { return int(mTrace.steps.size()); }
    // Whole sessions played before the one now running.
    int roundsPlayed() const { return mRounds; }

private:
    // The bytes received so far begin the first recorded frame.
    bool beginsTheTrace() const;

    ReplayTrace mTrace;
    int mRounds = 0;
    int mNext = 0;
    QByteArray mBuffer;
    QList<ReplayTrace::Answer> mDue; // afterUs holds the absolute time here
    QString mMismatch;
};

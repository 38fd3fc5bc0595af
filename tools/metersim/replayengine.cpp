/*
 * Matches the bytes a host sends against a ReplayTrace, frame by frame, and schedules the recorded
 * answers. receive buffers the input, compares it with the next host frame and, on a full match,
 * queues each answer at an absolute due time. take and nextDueUs then hand the queued answers out.
 * A mismatch is recorded once and freezes the engine.
 */
#include "metersim/replayengine.h"

#include "meterlink/iecframe.h"

namespace {

QString shown(QByteArrayView bytes) {
    return QLatin1Char('"') + iec::readable(bytes) + QLatin1Char('"');
}

} // namespace

void ReplayEngine::receive(QByteArrayView bytes, qint64 nowUs) {
    // After the first mismatch, further input is dropped, so the report stays about the first
    // difference.
    if (!matching())
        return;
    mBuffer.append(bytes);
    // Loops because one chunk can hold the end of one frame and the start of the next.
    while (!mBuffer.isEmpty() && matching()) {
        // Restarts only when the buffer begins the first frame. For example, with a trace of 3
        // frames and mNext at 3, a new first frame sets mNext to 0 and mRounds to 1.
        if (mNext >= mTrace.steps.size() && beginsTheTrace()) {
            // The whole session was played: the host starts it again.
            mNext = 0;
            ++mRounds;
        }
        if (mNext >= mTrace.steps.size()) {
            mMismatch = QStringLiteral("host frame %1: not in the trace (it ends after %2 "
                                       "frames): %3")
                            .arg(mNext + 1)
                            .arg(mTrace.steps.size())
                            .arg(shown(mBuffer));
            return;
        }
        const ReplayTrace::Step &step = mTrace.steps[mNext];
        const QByteArray &expected = step.hostFrame;
        // Only the bytes both sides have are compared, so a partial frame that agrees so far waits
        // for more. A buffer "/?" against an expected "/?!\r\n" matches, then returns below.
        const qsizetype common = std::min(mBuffer.size(), expected.size());
        for (qsizetype i = 0; i < common; ++i) {
            if (mBuffer[i] == expected[i])
                continue;
            mMismatch = QStringLiteral("host frame %1 (trace line %2) differs at byte %3: "
                                       "expected %4, received %5")
                            .arg(mNext + 1)
                            .arg(step.line)
                            .arg(i + 1)
                            .arg(shown(expected), shown(mBuffer.first(common)));
            return;
        }
        if (mBuffer.size() < expected.size())
            return; // the rest of the frame is still on its way
        // Bytes past this frame stay in the buffer for the next turn of the loop.
        mBuffer.remove(0, expected.size());
        for (const ReplayTrace::Answer &answer : step.answers)
            mDue.append({answer.bytes, nowUs + answer.afterUs});
        ++mNext;
    }
}

bool ReplayEngine::beginsTheTrace() const {
    const QByteArray &first = mTrace.steps.first().hostFrame;
    const qsizetype common = std::min(first.size(), mBuffer.size());
    // A prefix on the shorter side is enough, so even one right byte restarts the trace; an empty
    // buffer never does.
    return common > 0 && mBuffer.first(common) == first.first(common);
}

QByteArray ReplayEngine::take(qint64 nowUs) {
    QByteArray out;
    // Stops at the first answer that is not yet due, so answers always leave in queue order.
    while (!mDue.isEmpty() && mDue.first().afterUs <= nowUs)
        out += mDue.takeFirst().bytes;
    return out;
}

qint64 ReplayEngine::nextDueUs() const {
    return mDue.isEmpty() ? -1 : mDue.first().afterUs;
}

/*
 * Records each frame sent, chunk received and note as one trace line, stamped with the wall-clock
 * time and the milliseconds since the first record. The lines are appended as UTF-8 to a single
 * byte array. The injected clock supplies only the elapsed part, and sinceStartMs fixes the start
 * on first use after construction or clear().
 */
#include "velkora/core/session/exchangetrace.h"

#include "meterlink/traceline.h"

#include <chrono>
#include <QTime>

namespace {

qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// An empty function falls back to the steady clock, so mClockMs is never called empty.
ExchangeTrace::ExchangeTrace(std::function<qint64()> clockMs)
    : mClockMs(clockMs ? std::move(clockMs) : steadyMs) {}

void ExchangeTrace::frameSent(QByteArrayView frame) {
    const qint64 since = sinceStartMs();
    append(TraceLine::ofBytes(QTime::currentTime(), since, TraceLine::Mark::Sent, frame));
}

void ExchangeTrace::chunkReceived(QByteArrayView chunk) {
    const qint64 since = sinceStartMs();
    append(TraceLine::ofBytes(QTime::currentTime(), since, TraceLine::Mark::Received, chunk));
}

void ExchangeTrace::note(QStringView text) {
    const qint64 since = sinceStartMs();
    append(TraceLine::ofNote(QTime::currentTime(), since, text));
}

void ExchangeTrace::clear() {
    mText.clear();
    mStartMs = -1;
}

// The first record after construction or clear() sets the start and gets 0; with a clock reading
// 5000 then 5250, the two records get 0 and 250.
qint64 ExchangeTrace::sinceStartMs() {
    const qint64 now = mClockMs();
    if (mStartMs < 0)
        mStartMs = now;
    return now - mStartMs;
}

void ExchangeTrace::append(const QString &line) {
    mText += line.toUtf8();
    mText += '\n';
}

/*
 * Runs a ReplayEngine against a SerialLine from a LineThread. start opens a pseudo-terminal or a
 * loopback TCP port and starts run, which waits for input or the next due answer. It then calls
 * serve, which feeds the engine, writes what is due and reports the first mismatch. The mutex
 * guards the engine and mReported between the replay thread and the public accessors. Engine times
 * are microseconds since start.
 */
#include "metersim/replaymeter.h"

#include "metersim/serialline.h"

#include <algorithm>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

// Uses the steady clock, so changes to the wall clock do not move due times.
qint64 monotonicUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ReplayMeter::ReplayMeter(ReplayTrace trace, int tcpPort, Report report)
    : mEngine(std::move(trace)), mTcpPort(tcpPort), mReport(std::move(report)) {}

ReplayMeter::~ReplayMeter() {
    stop();
}

QString ReplayMeter::start() {
    // Stops any earlier run first, so a second start does not leave a thread on a line that is
    // about to be replaced.
    stop();
    mIo = std::make_unique<SerialLine>();
    const bool opened =
        mTcpPort >= 0 ? mIo->openTcp(quint16(mTcpPort), &mError) : mIo->openPty(&mError);
    // The time base is set before the thread starts, so every engine time counts from this moment.
    mStartNs = monotonicUs();
    if (!opened || !mThread.start([this] { run(); })) {
        // Keeps the line's own error when opening failed; only a failed thread start gets the
        // generic message.
        mError = mError.isEmpty() ? QStringLiteral("cannot start the replay thread") : mError;
        mIo.reset();
        return {};
    }
    return mIo->path();
}

void ReplayMeter::stop() {
    if (!mThread.isRunning())
        return;
    mThread.stop();
    mIo.reset();
}

void ReplayMeter::run() {
    for (;;) {
        // Waits at most one second. With an answer queued, it waits only until that answer is due,
        // clamped to 0 when overdue: due at 5300 with 5000 elapsed waits 300 µs.
        qint64 waitUs = 1000000;
        {
            std::lock_guard lock(mMutex);
            const qint64 due = mEngine.nextDueUs();
            if (due >= 0)
                waitUs = std::clamp<qint64>(due - (monotonicUs() - mStartNs), 0, waitUs);
        }
        const std::optional<short> came = mThread.wait(mIo->fd(), POLLIN, waitUs);
        if (!came)
            break;
        // serve also runs when POLLIN is absent; it then feeds an empty chunk and only writes what
        // has come due.
        serve(*came & POLLIN);
    }
}

void ReplayMeter::serve(bool readable) {
    QString report;
    {
        std::lock_guard lock(mMutex);
        QByteArray received;
        // On a TCP line with no host yet, readAvailable accepts a connection instead of reading.
        if (readable)
            mIo->readAvailable(&received);
        const qint64 now = monotonicUs() - mStartNs;
        mEngine.receive(received, now);
        QByteArray out = mEngine.take(now);
        // Recorded answers are short; a line that is full for a moment takes the rest soon.
        for (int tries = 0; !out.isEmpty() && tries < 1000; ++tries) {
            const qsizetype written = mIo->writeSome(out);
            if (written < 0)
                break;
            out.remove(0, written);
            if (!out.isEmpty())
                usleep(1000);
        }
        // mReported lets the callback fire only once. It is called after the lock is released, so
        // it may call matching or mismatch without blocking on the non-recursive mutex.
        if (!mEngine.matching() && !mReported) {
            mReported = true;
            report = mEngine.mismatch();
        }
    }
    if (!report.isEmpty() && mReport)
        mReport(report);
}

bool ReplayMeter::matching() const {
    std::lock_guard lock(mMutex);
    return mEngine.matching();
}

QString ReplayMeter::mismatch() const {
    std::lock_guard lock(mMutex);
    return mEngine.mismatch();
}

int ReplayMeter::framesMatched() const {
    std::lock_guard lock(mMutex);
    return mEngine.framesMatched();
}

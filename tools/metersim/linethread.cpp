/*
 * Runs a line-serving body on its own thread and lets the owner interrupt it. wait() polls the
 * read end of a pipe beside the line, and stop() writes a byte to the pipe, joins the thread and
 * closes the pipe.
 */
#include "metersim/linethread.h"

#include <cerrno>
#include <poll.h>
#include <QtGlobal>
#include <unistd.h>

LineThread::~LineThread() {
    stop();
}

bool LineThread::start(std::function<void()> body) {
    stop();
    // The pipe is made before the thread starts, so wait() always has a wake end to poll.
    if (pipe(mWake) != 0) {
        mWake[0] = mWake[1] = -1;
        return false;
    }
    mThread = std::thread(std::move(body));
    return true;
}

void LineThread::stop() {
    if (!mThread.joinable())
        return;
    const char stopByte = 0;
    (void)!write(mWake[1], &stopByte, 1);
    mThread.join();
    ::close(mWake[0]);
    ::close(mWake[1]);
    mWake[0] = mWake[1] = -1;
}

std::optional<short> LineThread::wait(int fd, short events, qint64 waitUs) const {
    pollfd fds[2] = {{fd, events, 0}, {mWake[0], POLLIN, 0}};
    // Splits microseconds into seconds and nanoseconds; for example, 1500000 gives 1 s and
    // 500000000 ns.
    const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
    if (ppoll(fds, 2, &timeout, nullptr) < 0)
        return errno == EINTR ? std::optional<short>(0) : std::nullopt;
    // A wake byte ends the wait even when the line has events too.
    if (fds[1].revents)
        return std::nullopt;
    // A hangup or error with no data to read comes back after a 10 ms pause.
    if ((fds[0].revents & (POLLHUP | POLLERR)) && !(fds[0].revents & POLLIN))
        usleep(10000); // a line that hung up: do not spin
    return fds[0].revents;
}

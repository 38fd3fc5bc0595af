#pragma once

#include <functional>
#include <optional>
#include <QtGlobal>
#include <thread>

// The thread that serves a line for the virtual meter and the replay: the body runs on a thread of
// its own and waits with wait(), which also ends when stop() is called from the owner's thread.
//   LineThread thread;
//   thread.start([this] { while (auto events = thread.wait(fd, POLLIN, waitUs)) serve(*events); });
//   thread.stop(); // also done by the destructor
class LineThread {
public:
    LineThread() = default;
    ~LineThread();
    LineThread(const LineThread &) = delete;
    LineThread &operator=(const LineThread &) = delete;

    // Starts `body` on a new thread; false when the thread's wake-up pipe cannot be made (nothing
    // runs then). A thread still running is stopped first.
    bool start(std::function<void()> body);
    // Wakes the body's wait, waits for the body to return and frees the pipe. Nothing when no
    // thread runs.
    void stop();
    bool isRunning() const { return mThread.joinable(); }

    // For the body: waits up to `waitUs` for `events` on `fd`. The events that came (0 when the
    // time ran out or a signal came), or nothing once stop() was called or the wait failed: the
    // body returns then. A line that hung up is reported after a short pause, so that a body
    // serving it does not spin.
    std::optional<short> wait(int fd, short events, qint64 waitUs) const;

private:
    std::thread mThread;
    int mWake[2] = {-1, -1};
};

#pragma once

#include <QtGlobal>

// Time as the session engine sees it: a millisecond tick, pauses, the one-shot answer timer and
// a deferred call. The Qt adapter uses real time and the event loop; tests use a manual clock
// that never sleeps.
class LinkClock {
public:
    // Receives what the clock schedules, on the host's main thread.
    class Events {
    public:
        virtual ~Events() = default;
        // The answer timer expired.
        virtual void answerTimerExpired() = 0;
        // A deferred call requested by defer() is due.
        virtual void runDeferred() = 0;
    };

    virtual ~LinkClock() = default;

    void setEvents(Events *events) { mEvents = events; }

    // Millisecond tick count.
    virtual qint64 now() const = 0;
    // Blocks the caller for `ms` milliseconds (the write procedure's pauses, the reaction wait).
    virtual void sleep(int ms) = 0;

    // Starts (or restarts from zero) the one-shot answer timer.
    virtual void startAnswerTimer(int ms) = 0;
    virtual void stopAnswerTimer() = 0;
    virtual bool answerTimerActive() const = 0;

    // Requests one call of Events::runDeferred after the current handler has returned.
    virtual void defer() = 0;

protected:
    Events *mEvents = nullptr;
};

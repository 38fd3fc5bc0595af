#pragma once

#include "exchangeobserver.h"
#include "velkora/core/programming/writetracker.h"

// Follows a write frame by frame (events 100 and 110), so that a write the meter cuts short can
// still say which request lines went in.
class WriteFollower : public ExchangeObserver {
public:
    explicit WriteFollower(QStringList requests) : mTracker(std::move(requests)) {}

    void hostEvent(const HostEvent &event) override;
    WriteOutcome outcome() const { return mTracker.outcome(); }
    // A frame went on the line: a write refused before that has nothing to report.
    bool anythingSent() const { return mAnythingSent; }

private:
    WriteTracker mTracker;
    bool mAnythingSent = false;
};

#pragma once

#include "velkora/core/session/hostdispatch.h"

// Something that watches every driver event of an exchange (trace file, progress).
class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;
    virtual void hostEvent(const HostEvent &event) = 0;
    // An exchange is about to start (a collector's program is two: its blocks).
    virtual void exchangeBegun() {}
    // The session reported the end of the exchange (once per exchange, success or failure).
    virtual void exchangeEnded() {}
};

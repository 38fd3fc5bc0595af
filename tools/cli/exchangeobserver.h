#pragma once

#include "velkora/core/session/hostdispatch.h"

// Something that watches every driver event of an exchange (trace file, progress).
class ExchangeObserver {
public:
    virtual ~ExchangeObserver() = default;
    virtual void hostEvent(const HostEvent &event) = 0;
};

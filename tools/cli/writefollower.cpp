#include "writefollower.h"

#include "meterlink/meterlink.h"

void WriteFollower::hostEvent(const HostEvent &event) {
    if (event.code == EvFrameSent)
        mTracker.sent(event.text);
    else if (event.code == EvChunkReceived)
        mTracker.received(event.text);
}

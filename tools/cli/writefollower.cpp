/*
 * Records whether any frame went out and passes each sent frame and received chunk to the write
 * tracker.
 */
#include "writefollower.h"

#include "meterlink/meterlink.h"

void WriteFollower::hostEvent(const HostEvent &event) {
    if (event.code == EvFrameSent) {
        mAnythingSent = true;
        mTracker.sent(event.text);
    }
    if (event.code == EvChunkReceived)
        mTracker.received(event.text);
}

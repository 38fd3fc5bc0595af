#pragma once

#include "meterlink/iecframe.h"
#include "metersim/faultplan.h"

// How the virtual meter behaves on the line, apart from what it is (its table).
struct MeterConfig {
    iec::CheckCode checkCode = iec::CheckCode::Bcc;
    bool echo = false;          // send back every byte received, as half-duplex converters do
    int reactionMs = 20;        // pause before every answer, 0..1500 (IEC 62056-21: 20 ms at least)
    bool pacing = false;        // bytes take their time at the current speed
    int idleTimeoutMs = 120000; // back to the start after this long without a byte in a session
    FaultPlan faults;
};

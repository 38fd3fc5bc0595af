#pragma once

#include "meterlink/iecframe.h"
#include "meterlink/linetiming.h"

// Line settings passed to the driver before a port is opened. The defaults are the driver's own.
struct LineSettings {
    int startSpeed = 0; // speed index 0..9
    iec::CheckCode checkCode = iec::CheckCode::Bcc;
    bool rtsDirect = true;   // false: inverse RTS
    int answerTimeoutMs = 0; // 0: the driver's own answer timer
    LineTiming timing;       // pauses around frames, reaction, speed change delay
    bool softParity = false; // 7E1 made by the driver on a line that runs 8N1
};

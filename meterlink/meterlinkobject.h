#pragma once

#include "meterlink/lineselector.h"
#include "meterlink/qtlinkclock.h"
#include "meterlink/qtlinkport.h"
#include "meterlink/sessionengine.h"
#include "meterlink/softparityport.h"
#include "meterlink/tcplinkport.h"

// One line of the driver behind the handle of meterlink.h: its ports, clock and session engine,
// and the host's event sink. Everything a line needs lives here, so links never meet. The engine
// speaks through the software parity (when switched on) to the serial device or, for a tcp://
// name, to the network line.
struct MlLink {
    explicit MlLink(SessionEngine::EventSink sink) : engine(parity, clock, std::move(sink)) {}
    QtLinkPort serial;
    TcpLinkPort network;
    LineSelector lines{serial, network};
    SoftParityPort parity{lines};
    QtLinkClock clock;
    SessionEngine engine;
};

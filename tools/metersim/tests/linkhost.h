#pragma once

#include "meterlink/meterlink.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// This program as the host of meterlink.so: it exports DDEDataProc, which records every host
// event, and runs the Qt event loop until an exchange has ended.
struct HostEvent {
    int code;
    int value;
    QByteArray text;
    QStringList first;
    QStringList second;
    qint64 atNs; // steady-clock time the driver raised it
};

namespace linkhost {

std::vector<HostEvent> &events();
// The text the host puts into event 200 (the password asked for); "---" refuses.
void setPasswordReply(const QByteArray &password);

// Creates the driver bound to this program and opens `device`; false when either fails.
bool open(const QByteArray &device);
// Runs the event loop until an exchange-ending event (410, 120, 400, 510, 520, 530) arrives
// and returns it; a bound of `limitMs` only guards against a hang, it is no timing assertion.
const HostEvent *waitForEnd(int limitMs = 30000);
bool isEnd(int code);

} // namespace linkhost

#pragma once

#include "common/settingsstore.h"
#include "meterlink/linetiming.h"

#include <QString>

// The stored port settings (settings key Velkora\Options\Port): `Port`, the index of the port in
// the list of the system's serial ports (-1: none, search at start); `BaudRate`, the index of the
// start speed; and `Device`, a device path typed by the user (a pseudo-terminal or a link to a
// port that the system's list does not show), which takes the place of the listed port while it
// is not empty. A device path may also be a network line, tcp://HOST:PORT.
//
// The line beyond the cable (same section; absent values give the driver's own behaviour):
// `LeadMs`, `TrailMs`, `ReactionMs` and `SpeedDelayMs`, the pauses of LineTiming, and
// `SoftParity` ("чётность программно": 7E1 made by the driver on a line that runs 8N1).
struct PortSettings {
    int port = -1;
    int baudRate = 0;
    QString device;
    LineTiming timing;
    bool softParity = false;

    static PortSettings load(const SettingsStore &store);
    // False when the settings cannot be written.
    bool save(SettingsStore &store) const;
    // Stores only the device path (the program's --port option): the next start opens it.
    static bool saveDevice(SettingsStore &store, const QString &device);
};

// A name the driver can open as a port: a name ending in a number (ttyS0, ttyUSB1, /dev/pts/3),
// the path of an existing device, or a network line tcp://HOST:PORT.
bool isPortName(const QString &name);

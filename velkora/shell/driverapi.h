#pragma once

#include <functional>

// The calls of the meter link driver that the shell makes. The program uses the driver's exports;
// tests put recorders in their place.
struct DriverApi {
    std::function<bool()> portCreate;  // PortCreate("VELKORA.exe")
    std::function<void()> portDestroy; // PortDestroy()
    std::function<void(bool rtsOnWhileSending)> setRtsControl;
    std::function<void(bool bcc)> setControlCode;

    static DriverApi meterlink();
};

/*
 * Binds each DriverApi call to the meterlink export, mapping bools to the driver's MlTrue16 or
 * zero and back.
 */
#include "velkora/shell/driverapi.h"

#include "meterlink/meterlink.h"

DriverApi DriverApi::meterlink() {
    DriverApi api;
    api.portCreate = [] { return PortCreate(QByteArrayLiteral("VELKORA.exe")) == MlTrue16; };
    api.portDestroy = [] { PortDestroy(); };
    api.setRtsControl = [](bool on) { SetRTSControl(on ? MlTrue16 : 0); };
    api.setControlCode = [](bool bcc) { SetControlCode(bcc ? MlTrue16 : 0); };
    return api;
}

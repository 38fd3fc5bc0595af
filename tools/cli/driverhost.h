#pragma once

#include <functional>
#include <QByteArray>
#include <QStringList>

// One event of the meter link driver, copied out of the call (the driver's lists live only
// during it).
struct HostEvent {
    int code = 0;
    int value = 0;
    QByteArray text;
    QStringList first;
    QStringList second;
};

// This program as the driver's host: its DDEDataProc hands every event to the handler of the
// running exchange. The driver object lives from create() to destroy().
namespace driverhost {

using Handler = std::function<void(const HostEvent &)>;

// PortCreate bound to this program; false when the driver could not be created.
bool create();
void destroy();

// The handler that receives the events from now on; an empty one drops them.
void setHandler(Handler handler);

} // namespace driverhost

#pragma once

#include <functional>
#include <QByteArray>
#include <QStringList>

// One event of the meter link driver, copied out of the call: the driver's lists live only during
// it. A handler may change `text` (event 200: the password the driver sends); the change goes
// back to the driver.
struct HostEvent {
    int code = 0;
    int value = 0;
    QByteArray text;
    QStringList first;
    QStringList second;
};

// The program as the host of the driver's default link. The program exports DDEDataProc (defined
// with this dispatch), which hands every event to the handler set here; the window program (or a
// test) sets its exchange session's handler. The command line gives each line a link of its own
// (ExchangeDriver with a handler), whose events never pass through here.
namespace hostdispatch {

using Handler = std::function<void(HostEvent &)>;

// The handler that receives the events from now on; an empty one drops them.
void setHandler(Handler handler);

// Hands one driver event to `handler` as a HostEvent and writes back the text it changed: the one
// conversion of both the program's DDEDataProc and a link's own callback.
void deliver(const Handler &handler, int code, int value, QByteArray &text,
             const QStringList *first, const QStringList *second);

} // namespace hostdispatch

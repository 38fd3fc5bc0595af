#include "driverhost.h"

#include "meterlink/meterlink.h"

namespace {

driverhost::Handler &handler() {
    static driverhost::Handler current;
    return current;
}

} // namespace

METERLINK_HOST_EXPORT void DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text,
                                       QStringList *first, QStringList *second) {
    // A copy: the handler may end the exchange and replace itself while it runs.
    const driverhost::Handler current = handler();
    if (current)
        current(
            {code, value, text, first ? *first : QStringList(), second ? *second : QStringList()});
}

namespace driverhost {

bool create() {
    return PortCreate("VELKORA.exe") == MlTrue16;
}

void destroy() {
    PortDestroy();
}

void setHandler(Handler next) {
    handler() = std::move(next);
}

} // namespace driverhost

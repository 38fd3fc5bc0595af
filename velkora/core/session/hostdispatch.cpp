/*
 * Routes the driver's calls of the exported DDEDataProc to one process-wide handler, kept in a
 * function-local static that setHandler replaces. deliver turns each call into a HostEvent and
 * writes the text back.
 */
#include "velkora/core/session/hostdispatch.h"

#include "meterlink/meterlink.h"

namespace {

hostdispatch::Handler &currentHandler() {
    static hostdispatch::Handler handler;
    return handler;
}

} // namespace

METERLINK_HOST_EXPORT void DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text,
                                       QStringList *first, QStringList *second) {
    // A copy: the handler may end the exchange and replace itself while it runs.
    const hostdispatch::Handler handler = currentHandler();
    hostdispatch::deliver(handler, code, value, text, first, second);
}

namespace hostdispatch {

void setHandler(Handler handler) {
    currentHandler() = std::move(handler);
}

void deliver(const Handler &handler, int code, int value, QByteArray &text,
             const QStringList *first, const QStringList *second) {
    if (!handler)
        return;
    // Null list pointers become empty lists, so the handler always receives both lists.
    HostEvent event{code, value, text, first ? *first : QStringList(),
                    second ? *second : QStringList()};
    handler(event);
    // The copy back is how a change the handler made to event.text reaches the driver through the
    // reference.
    text = event.text;
}

} // namespace hostdispatch

// The host exports of the program, which the meter link driver and the modules find by name in
// the program itself: DDEDataProc (every line event) and WaitAbort (the wait box's cancel).
#include "meterlink/meterlink.h"
#include "velkora/exchange/mainexchange.h"
#include "velkora/shell/hoststate.h"
#include "velkora/shell/tmainform.h"

METERLINK_HOST_EXPORT void DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text,
                                       QStringList *first, QStringList *second) {
    if (TMainForm *main = TMainForm::current())
        main->exchange().hostEvent(code, value, text, first, second);
}

extern "C" __attribute__((visibility("default"))) void WaitAbort() {
    hoststate::reportCancelRequest = true;
}

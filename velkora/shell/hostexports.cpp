// The host exports of the program that belong to its windows, found by name in the program
// itself: WaitAbort (the wait box's cancel). DDEDataProc is the exchange session's
// (velkora/core/session/hostdispatch).
#include "velkora/core/session/exchangesession.h"
#include "velkora/shell/hoststate.h"
#include "velkora/shell/tmainform.h"

extern "C" __attribute__((visibility("default"))) void WaitAbort() {
    hoststate::reportCancelRequest = true;
    // The wait box of the information session: cancelling it ends the session.
    if (TMainForm *main = TMainForm::current())
        main->session().cancel();
}

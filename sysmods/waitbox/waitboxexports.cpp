// WaitBox.so: the one modeless wait box of the program and its plug-ins. Its cancel button calls
// WaitAbort of the module that showed it; that module decides what cancelling means.
#include "common/moduleversion.h"
#include "twaitform.h"
#include "sysmods/contract/sysmodexports.h"

#include <QApplication>
#include <QPointer>

#include <dlfcn.h>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

struct WaitBoxState {
    QPointer<TWaitForm> box;
    QPointer<TWaitForm> closing; // hidden, freed once the events that reached it are done
    void *caller = nullptr;
    // The box's code lives in this module: it must be gone before the module is unloaded.
    ~WaitBoxState() {
        delete box.data();
        delete closing.data();
    }
};

WaitBoxState gState;

// Frees the box once control is back in the event loop: a WaitAbort that hides the box runs
// inside the box's own button click.
void dispose() {
    if (!gState.box)
        return;
    gState.box->hide();
    gState.box->deleteLater();
    gState.closing = gState.box;
    gState.box = nullptr;
}

void cancel() {
    using WaitAbortFn = void (*)();
    if (gState.caller)
        if (const auto abort = reinterpret_cast<WaitAbortFn>(::dlsym(gState.caller, "WaitAbort")))
            abort();
    dispose();
}

} // namespace

SYSMOD_EXPORT void ShowWaitBox(void *callerModule, const QString &message, bool cancelEnabled) {
    gState.caller = callerModule;
    if (gState.box) {
        gState.box->setMessage(message, cancelEnabled);
        return;
    }
    gState.box = new TWaitForm(QApplication::activeWindow());
    QObject::connect(gState.box, &TWaitForm::cancelled, cancel);
    gState.box->setMessage(message, cancelEnabled);
    gState.box->show();
    QApplication::processEvents();
    gState.box->repaint();
    QApplication::processEvents();
}

SYSMOD_EXPORT void HideWaitBox() {
    dispose();
}

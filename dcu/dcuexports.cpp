// The exports of the data-collector plug-in DCU: who it is, its menu item and tool button, its
// window, the data and parameter lines the program hands it, and the wait box's cancel.
#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "dcu/dcuhost.h"
#include "dcu/t_dcuform.h"
#include "plugins/contract/pluginexports.h"
#include "plugins/contract/pluginrecords.h"

#include <QMdiSubWindow>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

T_DCUForm *window() {
    T_DCUForm *form = T_DCUForm::current();
    return form ? form : T_DCUForm::open();
}

} // namespace

PLUGIN_EXPORT void GetTypeInfo(TTypeInfo &info) {
    pluginrecords::describe(info, "DCU", "Работа с УСД4100");
}

PLUGIN_EXPORT std::uint8_t SetMenu(std::uint8_t &, std::int32_t &index, TMenuButtonInfo &info) {
    if (index != 0)
        return 0;
    pluginrecords::showItem(info, "Работа с &УСД4100", 'U', "");
    return 1;
}

PLUGIN_EXPORT std::int16_t SetButton(std::int16_t &, std::int32_t &index, TMenuButtonInfo &info) {
    if (index != 0)
        return 0;
    pluginrecords::showItem(info, "", info.ShortKey,
                            "Работа с УСД|Открыть окно для работы с УСД4100");
    return -1;
}

PLUGIN_EXPORT std::int16_t ModuleShow(const QByteArray &, std::int32_t) {
    T_DCUForm::open();
    return -1;
}

PLUGIN_EXPORT void SetDataBuffer(const QByteArray &data, const QStringList &) {
    // A read that ends after its window was closed still shows its data, in a new window.
    window()->receiveData(cp1251::decode(data));
}

PLUGIN_EXPORT void SetProgData(std::uint8_t newTemplate, const QStringList &lines) {
    T_DCUForm *form = T_DCUForm::current();
    const bool opened = !form;
    if (opened)
        form = T_DCUForm::open();
    form->receiveProgramData(newTemplate != 0 || opened, lines);
}

extern "C" __attribute__((visibility("default"))) void WaitAbort() {
    T_DCUForm::abortRequested = true;
}

PLUGIN_EXPORT void DestroyModule() {
    // Nothing of this library may outlive it: its windows go before it is unloaded.
    T_DCUForm::destroyAll();
    dcuhost::hideWaitBox();
    dcuhost::closeHelp();
}

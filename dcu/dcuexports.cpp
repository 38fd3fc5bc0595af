// The exports of the data-collector plug-in DCU: who it is, its menu item and tool button, its
// window, the data and parameter lines the program hands it, and the wait box's cancel.
#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "dcu/dcuhost.h"
#include "dcu/t_dcuform.h"
#include "plugins/contract/pluginexports.h"

#include <QMdiSubWindow>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

QByteArray text(const char *utf8) {
    return cp1251::encodeOrReplace(QString::fromUtf8(utf8));
}

T_DCUForm *window() {
    T_DCUForm *form = T_DCUForm::current();
    return form ? form : T_DCUForm::open();
}

} // namespace

PLUGIN_EXPORT void GetTypeInfo(TTypeInfo &info) {
    info.HostName = "Velkora";
    info.ModuleName = "DCU";
    info.Description = text("Работа с УСД4100");
    info.Reserved.clear();
    info.Company = text("Дорван");
    info.Author = text("Velkora, 2026");
}

PLUGIN_EXPORT std::uint8_t SetMenu(std::uint8_t &, std::int32_t &index, TMenuButtonInfo &info) {
    if (index != 0)
        return 0;
    info.Caption = text("Работа с &УСД4100");
    info.ProcName = "ModuleShow";
    info.ShortKey = 'U';
    info.Hint.clear();
    info.Enabled = 1;
    return 1;
}

PLUGIN_EXPORT std::int16_t SetButton(std::int16_t &, std::int32_t &index, TMenuButtonInfo &info) {
    if (index != 0)
        return 0;
    info.Caption.clear();
    info.ProcName = "ModuleShow";
    info.Hint = text("Работа с УСД|Открыть окно для работы с УСД4100");
    info.Enabled = 1;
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

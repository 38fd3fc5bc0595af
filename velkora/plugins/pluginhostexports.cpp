// The host callbacks of the program, found by plug-ins by name in the program itself. Each
// reaches the plug-in host of the main window; without one it reports failure.
#include "common/cp1251.h"
#include "plugins/contract/pluginexports.h"
#include "velkora/plugins/pluginhost.h"

namespace {

// Plug-ins read success as -1 (all bits set) and failure as 0.
constexpr std::int32_t kTrue = -1;

std::int32_t result(bool ok) {
    return ok ? kTrue : 0;
}

} // namespace

// The third argument is ignored, and a null list arrives at the host as an empty one.
PLUGIN_HOST_EXPORT void Int_AutoProgDCU(void *module, const QStringList *data, std::int32_t) {
    if (PluginHost *host = PluginHost::current())
        host->autoProgDcu(module, data ? *data : QStringList());
}

// The list is passed as a reference to a pointer so the host can change which list the plug-in's
// pointer refers to.
PLUGIN_HOST_EXPORT std::int32_t Int_LoadBuffer(void *module, QStringList *&list) {
    PluginHost *host = PluginHost::current();
    return result(host && host->loadBuffer(module, list));
}

// Any non-zero askId counts as true.
PLUGIN_HOST_EXPORT std::int32_t Int_ReadDevice(void *module, std::int16_t askId) {
    PluginHost *host = PluginHost::current();
    return result(host && host->readDevice(module, askId != 0));
}

// The meter type comes as Windows-1251 bytes and is decoded before it reaches the host.
PLUGIN_HOST_EXPORT void Int_ShowReport(void *module, const QByteArray &meterType,
                                       const QStringList *lines) {
    if (PluginHost *host = PluginHost::current())
        host->showReport(module, cp1251::decode(meterType), lines ? *lines : QStringList());
}

PLUGIN_HOST_EXPORT std::int32_t Int_ReadSome(void *module, const QStringList *list,
                                             const QByteArray &address,
                                             const QByteArray &password) {
    PluginHost *host = PluginHost::current();
    return result(host && host->readSome(module, list ? *list : QStringList(), address, password));
}

PLUGIN_HOST_EXPORT std::int32_t Int_SendCommand(void *module, const QByteArray &command,
                                                std::int16_t addCheck) {
    PluginHost *host = PluginHost::current();
    return result(host && host->sendCommand(module, command, addCheck != 0));
}

PLUGIN_HOST_EXPORT void Int_SetProgress(std::int32_t min, std::int32_t max, std::int32_t step,
                                        std::int32_t position) {
    if (PluginHost *host = PluginHost::current())
        host->setProgress(min, max, step, position);
}

PLUGIN_HOST_EXPORT void Int_StepProgress(std::uint8_t hide) {
    if (PluginHost *host = PluginHost::current())
        host->stepProgress(hide != 0);
}

PLUGIN_HOST_EXPORT std::int32_t Int_SendModemCommand(const QByteArray &command, std::uint8_t mode,
                                                     std::int32_t value) {
    PluginHost *host = PluginHost::current();
    // Without a host the answer is -3; otherwise it is whatever sendModemCommand returns,
    // unchanged.
    return host ? host->sendModemCommand(command, mode, value) : -3;
}

PLUGIN_HOST_EXPORT void Int_BDName(QByteArray &name) {
    PluginHost *host = PluginHost::current();
    // Without a host the plug-in gets an empty name.
    name = host ? cp1251::encodeOrReplace(host->databaseName()) : QByteArray();
}

PLUGIN_HOST_EXPORT std::int32_t Int_TypeIdent(QByteArray &meterType, QByteArray &deviceId) {
    PluginHost *host = PluginHost::current();
    // Without a host both outputs are left untouched.
    if (!host)
        return 0;
    QString type;
    QString id;
    const bool ok = host->typeIdent(type, id);
    // Both outputs are written even when typeIdent fails, with whatever it left in them.
    meterType = cp1251::encodeOrReplace(type);
    deviceId = cp1251::encodeOrReplace(id);
    return result(ok);
}

PLUGIN_HOST_EXPORT std::uint8_t ModemMode(std::uint8_t on) {
    PluginHost *host = PluginHost::current();
    // Without a host the answer is 0.
    return host ? host->modemMode(on != 0) : 0;
}

PLUGIN_HOST_EXPORT void EDMenuButton(void *module, const QByteArray &menuFlags,
                                     const QByteArray &buttonFlags) {
    // The flags stay raw bytes; only '1' bytes enable an item (see enableItems).
    if (PluginHost *host = PluginHost::current())
        host->enableItems(module, menuFlags, buttonFlags);
}

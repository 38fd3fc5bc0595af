#pragma once

// The contract between the program and the plug-ins of its Plugin folder, in both directions:
// the exports a plug-in offers (found by the host with dlsym in the plug-in's library) and the
// host callbacks the program exports (found by a plug-in with dlsym in the program itself,
// dlopen(nullptr)). Both sides include this header; a plug-in defines its exports with
// PLUGIN_EXPORT, the program its callbacks with PLUGIN_HOST_EXPORT, and the static_asserts below
// hold each definition to the signature the other side calls.
//
// Binary form at this boundary (both sides link the same Qt):
//  - texts are QByteArray: counted 8-bit Windows-1251 bytes whose data is also zero-terminated;
//    the caller owns them for the duration of the call;
//  - lists of lines are QStringList; a list passed to a call belongs to the caller and is valid
//    only during the call, except the host's data buffer that Int_LoadBuffer hands out;
//  - "module" is the dlopen handle of the calling plug-in's library (pluginModuleHandle());
//  - 16- and 32-bit booleans are -1 true, 0 false; byte booleans are non-zero true.
// Every call runs on the program's main thread.

#include <cstdint>
#include <QByteArray>
#include <QStringList>
#include <type_traits>

#include <dlfcn.h>

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#define PLUGIN_HOST_EXPORT extern "C" __attribute__((visibility("default")))

// Who a plug-in is, filled by GetTypeInfo. The host shows `Description` in the splash and About
// grids; the other fields are for the plug-in's own use.
struct TTypeInfo {
    QByteArray HostName;
    QByteArray ModuleName;
    QByteArray Description;
    QByteArray Reserved;
    QByteArray Company;
    QByteArray Author;
};

// One menu item or tool button, filled by SetMenu or SetButton.
struct TMenuButtonInfo {
    QByteArray Caption;
    // The plug-in export called on a click; for a button an empty name makes a separator.
    QByteArray ProcName;
    // Menu items: shortcut Ctrl+Alt+ShortKey; '$' means none.
    char ShortKey = '$';
    // Short part, '|', long part (the status bar's).
    QByteArray Hint;
    std::uint8_t Enabled = 1;
};

// Menu group of "&Дополнительно", where SetMenu's items land unless it names another group.
inline constexpr std::uint8_t kPluginMenuGroupAdd = 200;

// ---- Plug-in exports, called by the host ------------------------------------------------------

// Required. Fills `info`; called once, right after loading.
using TGetTypeInfo = void (*)(TTypeInfo &info);
// Required. Called with group 200 and index 0 first: true describes item 0 in `info`, may change
// the group, and sets `index` to the number N of sub-items; then once per k = 1..N with index k
// (a false answer skips that item). Result: byte boolean.
using TSetMenu = std::uint8_t (*)(std::uint8_t &group, std::int32_t &index, TMenuButtonInfo &info);
// Optional. As SetMenu for tool buttons: for index 0 a non-zero `newBar` asks for a tool bar of
// the plug-in's own. Result: 16-bit boolean, non-zero true.
using TPluginSetButton = std::int16_t (*)(std::int16_t &newBar, std::int32_t &index,
                                          TMenuButtonInfo &info);
// Optional. Called once, when the main window closes, before the library is unloaded.
using TDestroyModule = void (*)();
// Optional. Each answer of the modem while the modem mode is on; the last plug-in in load order
// that exports it receives them.
using TModemAnswerData = void (*)(const QByteArray &text);
// Needed by a plug-in that starts reads: the completed text of an exchange it started and the
// failure lines of that exchange ("request~~~reason").
using TSetDataBuffer = void (*)(const QByteArray &data, const QStringList &failures);
// The click procedure named "ModuleShow": the host calls it with an empty text and 0; another
// plug-in may pass a meter type. Result: 16-bit boolean, non-zero when a window was opened.
using TModuleShow = std::int16_t (*)(const QByteArray &text, std::int32_t value);
// A click procedure of any other name.
using TClickProc = void (*)();
// DCU: parameter lines from the program's programming window, into the current template or, when
// `newTemplate` is non-zero, a new one.
using TSetProgData = void (*)(std::uint8_t newTemplate, const QStringList &lines);
// Graph: the data block whose load profile the window opened by ModuleShow shows.
using TSetGraphData = void (*)(const QByteArray &block);

PLUGIN_EXPORT void GetTypeInfo(TTypeInfo &info);
PLUGIN_EXPORT std::uint8_t SetMenu(std::uint8_t &group, std::int32_t &index, TMenuButtonInfo &info);
PLUGIN_EXPORT std::int16_t SetButton(std::int16_t &newBar, std::int32_t &index,
                                     TMenuButtonInfo &info);
PLUGIN_EXPORT void DestroyModule();
PLUGIN_EXPORT void ModemAnswerData(const QByteArray &text);
PLUGIN_EXPORT void SetDataBuffer(const QByteArray &data, const QStringList &failures);
PLUGIN_EXPORT std::int16_t ModuleShow(const QByteArray &text, std::int32_t value);
PLUGIN_EXPORT void SetProgData(std::uint8_t newTemplate, const QStringList &lines);
PLUGIN_EXPORT void SetGraphData(const QByteArray &block);

static_assert(std::is_same_v<decltype(&GetTypeInfo), TGetTypeInfo>);
static_assert(std::is_same_v<decltype(&SetMenu), TSetMenu>);
static_assert(std::is_same_v<decltype(&SetButton), TPluginSetButton>);
static_assert(std::is_same_v<decltype(&DestroyModule), TDestroyModule>);
static_assert(std::is_same_v<decltype(&ModemAnswerData), TModemAnswerData>);
static_assert(std::is_same_v<decltype(&SetDataBuffer), TSetDataBuffer>);
static_assert(std::is_same_v<decltype(&ModuleShow), TModuleShow>);
static_assert(std::is_same_v<decltype(&SetProgData), TSetProgData>);
static_assert(std::is_same_v<decltype(&SetGraphData), TSetGraphData>);

// ---- Host callbacks, exported by the program --------------------------------------------------

// Programs the data collector with `data` (collector sequence); the third value is ignored. A
// transfer that cannot start, or an exchange already running, shows ERR710.
using TInt_AutoProgDCU = void (*)(void *module, const QStringList *data, std::int32_t ignored);
// False (0) when the data buffer is empty. Otherwise a null `list` is set to the host's own data
// buffer (shared, valid until the next exchange), a list receives a copy of its lines; -1.
using TInt_LoadBuffer = std::int32_t (*)(void *module, QStringList *&list);
// Starts a full read for the plug-in (its text arrives through SetDataBuffer); `askId` 0: no
// device identifier is asked this once. -1 started, 0 refused (an exchange is running).
using TInt_ReadDevice = std::int32_t (*)(void *module, std::int16_t askId);
// Shows the report of `meterType` (Config/<type>.rep) built from `lines`; ERR720 without layout.
using TInt_ShowReport = void (*)(void *module, const QByteArray &meterType,
                                 const QStringList *lines);
// Reads the requests of `list` from the device `address` for the plug-in; the driver's result,
// 0 when refused.
using TInt_ReadSome = std::int32_t (*)(void *module, const QStringList *list,
                                       const QByteArray &address, const QByteArray &password);
// Sends a raw command; the driver's result, 0 when refused.
using TInt_SendCommand = std::int32_t (*)(void *module, const QByteArray &command,
                                          std::int16_t addCheck);
// The main progress bar: minimum, maximum, step, position; shows it.
using TInt_SetProgress = void (*)(std::int32_t min, std::int32_t max, std::int32_t step,
                                  std::int32_t position);
// Non-zero `hide` hides the progress bar, zero advances it by one step.
using TInt_StepProgress = void (*)(std::uint8_t hide);
// Passed unchanged to the driver's SendModemCommand: 0 sent, -1 write failed, -3 no driver.
using TInt_SendModemCommand = std::int32_t (*)(const QByteArray &command, std::uint8_t mode,
                                               std::int32_t value);
// `name` becomes empty when option SelectBase is on, else the value of BaseNameD.
using TInt_BDName = void (*)(QByteArray &name);
// `meterType` becomes the data buffer's meter type, `deviceId` the buffer value of the
// description's IDEN address; 0 when the buffer does not parse or the type names no IDEN.
using TInt_TypeIdent = std::int32_t (*)(QByteArray &meterType, QByteArray &deviceId);
// Passed to the driver's SetModemMode; its result.
using TModemMode = std::uint8_t (*)(std::uint8_t on);
// Enables the plug-in's buttons and menu items by position (creation order): character i+1 of
// the flags is '1' for enabled; positions past the end disable. Unknown module: nothing.
using TEDMenuButton = void (*)(void *module, const QByteArray &menuFlags,
                               const QByteArray &buttonFlags);

PLUGIN_HOST_EXPORT void Int_AutoProgDCU(void *module, const QStringList *data,
                                        std::int32_t ignored);
PLUGIN_HOST_EXPORT std::int32_t Int_LoadBuffer(void *module, QStringList *&list);
PLUGIN_HOST_EXPORT std::int32_t Int_ReadDevice(void *module, std::int16_t askId);
PLUGIN_HOST_EXPORT void Int_ShowReport(void *module, const QByteArray &meterType,
                                       const QStringList *lines);
PLUGIN_HOST_EXPORT std::int32_t Int_ReadSome(void *module, const QStringList *list,
                                             const QByteArray &address, const QByteArray &password);
PLUGIN_HOST_EXPORT std::int32_t Int_SendCommand(void *module, const QByteArray &command,
                                                std::int16_t addCheck);
PLUGIN_HOST_EXPORT void Int_SetProgress(std::int32_t min, std::int32_t max, std::int32_t step,
                                        std::int32_t position);
PLUGIN_HOST_EXPORT void Int_StepProgress(std::uint8_t hide);
PLUGIN_HOST_EXPORT std::int32_t Int_SendModemCommand(const QByteArray &command, std::uint8_t mode,
                                                     std::int32_t value);
PLUGIN_HOST_EXPORT void Int_BDName(QByteArray &name);
PLUGIN_HOST_EXPORT std::int32_t Int_TypeIdent(QByteArray &meterType, QByteArray &deviceId);
PLUGIN_HOST_EXPORT std::uint8_t ModemMode(std::uint8_t on);
PLUGIN_HOST_EXPORT void EDMenuButton(void *module, const QByteArray &menuFlags,
                                     const QByteArray &buttonFlags);

static_assert(std::is_same_v<decltype(&Int_AutoProgDCU), TInt_AutoProgDCU>);
static_assert(std::is_same_v<decltype(&Int_LoadBuffer), TInt_LoadBuffer>);
static_assert(std::is_same_v<decltype(&Int_ReadDevice), TInt_ReadDevice>);
static_assert(std::is_same_v<decltype(&Int_ShowReport), TInt_ShowReport>);
static_assert(std::is_same_v<decltype(&Int_ReadSome), TInt_ReadSome>);
static_assert(std::is_same_v<decltype(&Int_SendCommand), TInt_SendCommand>);
static_assert(std::is_same_v<decltype(&Int_SetProgress), TInt_SetProgress>);
static_assert(std::is_same_v<decltype(&Int_StepProgress), TInt_StepProgress>);
static_assert(std::is_same_v<decltype(&Int_SendModemCommand), TInt_SendModemCommand>);
static_assert(std::is_same_v<decltype(&Int_BDName), TInt_BDName>);
static_assert(std::is_same_v<decltype(&Int_TypeIdent), TInt_TypeIdent>);
static_assert(std::is_same_v<decltype(&ModemMode), TModemMode>);
static_assert(std::is_same_v<decltype(&EDMenuButton), TEDMenuButton>);

// ---- Helpers for a plug-in --------------------------------------------------------------------

// The dlopen handle of the library this is compiled into (each module has its own copy of this
// function): the "module" of the host callbacks. Null when the library cannot be identified.
[[maybe_unused]] static void *pluginModuleHandle() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&pluginModuleHandle), &info) == 0 || !info.dli_fname)
        return nullptr;
    void *handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD only finds the loaded library; its reference is given back at once.
    if (handle)
        ::dlclose(handle);
    return handle;
}

// A host callback of the program by export name, cast to its type; null when the program does
// not export it.
template <typename Fn> Fn hostCallback(const char *name) {
    void *program = ::dlopen(nullptr, RTLD_LAZY);
    return program ? reinterpret_cast<Fn>(::dlsym(program, name)) : nullptr;
}

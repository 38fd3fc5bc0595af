// The flat exports of meterlink.so: one default link, created by PortCreate and bound to the
// host's exported DDEDataProc, behind the calls of old. Each call is the link's call of the same
// name on the default link.
#include "meterlink/meterlink.h"

#include "meterlink/meterlinkobject.h"

#include <dlfcn.h>

#include <memory>

namespace {

// The default link, and the mode its session was in when PortDestroy freed it: PortCreate refuses
// while a sequence was running at PortDestroy.
struct DefaultLink {
    // Null when no default link exists; every flat call then passes a null link.
    std::unique_ptr<MlLink> link;
    // Copied from the engine at PortDestroy and cleared again by a successful PortCreate.
    SessionEngine::Mode lastMode = SessionEngine::Mode::Idle;
};

DefaultLink gDefault;

// The host program is the executable itself ("VELKORA.exe" names it); any other name is looked
// up among the loaded libraries, "X.dll" standing for "X.so".
DDEDataProcFn findHostCallback(const QByteArray &hostModule) {
    void *module = nullptr;
    const QByteArray lower = hostModule.toLower();
    // An empty name or an .exe name skips the library lookup. RTLD_NOLOAD only finds a library
    // that is already loaded and never loads one.
    if (!hostModule.isEmpty() && !lower.endsWith(".exe")) {
        QByteArray name = hostModule;
        if (lower.endsWith(".dll"))
            name = name.chopped(4) + ".so";
        module = ::dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    }
    // Falls back to the main program's handle, also when the named library is not loaded.
    if (!module)
        module = ::dlopen(nullptr, RTLD_LAZY);
    if (!module)
        return nullptr;
    auto callback = reinterpret_cast<DDEDataProcFn>(::dlsym(module, "DDEDataProc"));
    ::dlclose(module);
    return callback;
}

} // namespace

METERLINK_API MlB16 PortCreate(const QByteArray &hostModule) {
    // With a live link, its current mode counts; otherwise the mode saved by the last PortDestroy
    // counts. A non-Idle mode refuses the call and leaves any existing link untouched.
    const SessionEngine::Mode recorded =
        gDefault.link ? gDefault.link->engine.mode() : gDefault.lastMode;
    if (recorded != SessionEngine::Mode::Idle)
        return 0;
    // The old link is freed before the callback lookup, so a failed lookup or construction leaves
    // no default link at all.
    gDefault.link.reset();
    const DDEDataProcFn callback = findHostCallback(hostModule);
    if (!callback)
        return 0;
    // Construction may throw; any exception becomes a 0 result, never a half-made link.
    try {
        gDefault.link = std::make_unique<MlLink>(callback);
    } catch (...) {
        gDefault.link.reset();
        return 0;
    }
    // A fresh link clears any mode left over from an earlier PortDestroy.
    gDefault.lastMode = SessionEngine::Mode::Idle;
    return MlTrue16;
}

METERLINK_API MlB32 PortDestroy() {
    // Without a link there is nothing to destroy, and lastMode keeps its old value.
    if (!gDefault.link)
        return 0;
    // Saved before the reset, so that a sequence cut off here makes the next PortCreate refuse.
    gDefault.lastMode = gDefault.link->engine.mode();
    gDefault.link.reset();
    return MlTrue32;
}

METERLINK_API MlB16 SetPortOpen(const QByteArray &device) {
    // With no default link, get() is null, and each Link call returns its failure value (0 for the
    // MlB results).
    return LinkSetPortOpen(gDefault.link.get(), device);
}

METERLINK_API std::int32_t PortRefusedSettings() {
    return LinkPortRefusedSettings(gDefault.link.get());
}

METERLINK_API MlB16 SetPortClose() {
    return LinkSetPortClose(gDefault.link.get());
}

METERLINK_API MlB32 SetStartBaudRate(std::int32_t index) {
    return LinkSetStartBaudRate(gDefault.link.get(), index);
}

METERLINK_API MlB32 SetPortBaudRate(std::int32_t index) {
    return LinkSetPortBaudRate(gDefault.link.get(), index);
}

METERLINK_API MlB32 SetPortDataBits(std::int32_t bits) {
    return LinkSetPortDataBits(gDefault.link.get(), bits);
}

METERLINK_API MlB32 SetPortParity(std::int32_t code) {
    return LinkSetPortParity(gDefault.link.get(), code);
}

METERLINK_API MlB32 SetPortStopBits(std::int32_t code) {
    return LinkSetPortStopBits(gDefault.link.get(), code);
}

METERLINK_API MlB16 SetTimerInterval(std::int32_t milliseconds) {
    return LinkSetTimerInterval(gDefault.link.get(), milliseconds);
}

METERLINK_API MlB32 SetReactionInterval(std::int32_t milliseconds) {
    return LinkSetReactionInterval(gDefault.link.get(), milliseconds);
}

METERLINK_API std::int32_t SetRTSControl(MlB16 rtsOnWhileSending) {
    return LinkSetRTSControl(gDefault.link.get(), rtsOnWhileSending);
}

METERLINK_API std::int32_t SetControlCode(MlB16 bcc) {
    return LinkSetControlCode(gDefault.link.get(), bcc);
}

// Returns `on` unchanged, even when there is no link.
METERLINK_API std::uint8_t SetModemMode(std::uint8_t on) {
    return LinkSetModemMode(gDefault.link.get(), on);
}

METERLINK_API MlB32 SetLineTiming(std::int32_t leadMs, std::int32_t trailMs) {
    return LinkSetLineTiming(gDefault.link.get(), leadMs, trailMs);
}

METERLINK_API MlB32 SetSpeedChangeDelay(std::int32_t milliseconds) {
    return LinkSetSpeedChangeDelay(gDefault.link.get(), milliseconds);
}

METERLINK_API std::int32_t SetCheckCodeKind(std::int32_t kind) {
    return LinkSetCheckCodeKind(gDefault.link.get(), kind);
}

METERLINK_API MlB32 SetSoftwareParity(MlB16 on) {
    return LinkSetSoftwareParity(gDefault.link.get(), on);
}

// 0 when no link exists.
METERLINK_API std::int32_t PortParityErrors() {
    return LinkPortParityErrors(gDefault.link.get());
}

METERLINK_API MlB32 SendRequest(const QByteArray &address) {
    return LinkSendRequest(gDefault.link.get(), address);
}

METERLINK_API MlB32 SendDataReadOut(std::int32_t index, MlB16 changeSpeed) {
    return LinkSendDataReadOut(gDefault.link.get(), index, changeSpeed);
}

METERLINK_API MlB32 SendProgrammingMode(std::int32_t index, MlB16 changeSpeed) {
    return LinkSendProgrammingMode(gDefault.link.get(), index, changeSpeed);
}

METERLINK_API MlB32 SendBreak() {
    return LinkSendBreak(gDefault.link.get());
}

METERLINK_API MlB32 SendPassword(const QByteArray &password) {
    return LinkSendPassword(gDefault.link.get(), password);
}

METERLINK_API MlB32 SendReadCommand(const QByteArray &dataSet) {
    return LinkSendReadCommand(gDefault.link.get(), dataSet);
}

METERLINK_API MlB32 SendWriteCommand(const QByteArray &dataSet) {
    return LinkSendWriteCommand(gDefault.link.get(), dataSet);
}

METERLINK_API MlB32 SendCommand(const QByteArray &text, MlB16 addCheck) {
    return LinkSendCommand(gDefault.link.get(), text, addCheck);
}

METERLINK_API std::int32_t SendModemCommand(const QByteArray &text, std::uint8_t unused8,
                                            std::int32_t unused32) {
    // Returns -3 without a link, 0 when the engine sends the text, and -1 when it refuses. The two
    // trailing arguments are passed on but ignored.
    return LinkSendModemCommand(gDefault.link.get(), text, unused8, unused32);
}

METERLINK_API MlB32 SendAutoDataReadOut(const QByteArray &address, MlB16 changeSpeed) {
    return LinkSendAutoDataReadOut(gDefault.link.get(), address, changeSpeed);
}

METERLINK_API MlB32 SendAutoReadSomeData(const QStringList *requests, const QByteArray &address,
                                         const QByteArray &password) {
    return LinkSendAutoReadSomeData(gDefault.link.get(), requests, address, password);
}

METERLINK_API MlB32 SendAutoProgramming(const QStringList *requests, const QByteArray &address,
                                        const QByteArray &password, MlB16 askPassword,
                                        MlB16 changeSpeed) {
    return LinkSendAutoProgramming(gDefault.link.get(), requests, address, password, askPassword,
                                   changeSpeed);
}

METERLINK_API MlB32 SendAutoProgDCU(const QStringList *lines, MlB16 changeSpeed) {
    return LinkSendAutoProgDCU(gDefault.link.get(), lines, changeSpeed);
}

METERLINK_API MlB32 OpenSession(const QByteArray &address, MlB16 unused) {
    return LinkOpenSession(gDefault.link.get(), address, unused);
}

METERLINK_API MlB32 CloseSession() {
    // Reports MlTrue32 whenever a link exists.
    return LinkCloseSession(gDefault.link.get());
}

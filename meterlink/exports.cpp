// The exports of meterlink.so: one driver object per loaded library, behind the contract of
// meterlink.h.
#include "meterlink/meterlink.h"

#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "meterlink/lineselector.h"
#include "meterlink/qtlinkclock.h"
#include "meterlink/qtlinkport.h"
#include "meterlink/sessionengine.h"
#include "meterlink/softparityport.h"
#include "meterlink/tcplinkport.h"

#include <dlfcn.h>

#include <memory>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

// The engine speaks through the software parity (when switched on) to the serial device or, for
// a tcp:// name, to the network line.
struct Driver {
    explicit Driver(DDEDataProcFn callback) : engine(parity, clock, callback) {}
    QtLinkPort serial;
    TcpLinkPort network;
    LineSelector lines{serial, network};
    SoftParityPort parity{lines};
    QtLinkClock clock;
    SessionEngine engine;
};

std::unique_ptr<Driver> gDriver;
// Outlives the driver object: PortCreate refuses while a sequence was running at PortDestroy.
SessionEngine::Mode gLastMode = SessionEngine::Mode::Idle;

MlB16 b16(bool value) {
    return value ? MlTrue16 : MlB16(0);
}
MlB32 b32(bool value) {
    return value ? MlTrue32 : MlB32(0);
}

// The host program is the executable itself ("VELKORA.exe" names it); any other name is looked
// up among the loaded libraries, "X.dll" standing for "X.so".
DDEDataProcFn findHostCallback(const QByteArray &hostModule) {
    void *module = nullptr;
    const QByteArray lower = hostModule.toLower();
    if (!hostModule.isEmpty() && !lower.endsWith(".exe")) {
        QByteArray name = hostModule;
        if (lower.endsWith(".dll"))
            name = name.chopped(4) + ".so";
        module = ::dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD);
    }
    if (!module)
        module = ::dlopen(nullptr, RTLD_LAZY);
    if (!module)
        return nullptr;
    auto callback = reinterpret_cast<DDEDataProcFn>(::dlsym(module, "DDEDataProc"));
    ::dlclose(module);
    return callback;
}

template <typename F> MlB32 withEngine(F &&action) {
    return gDriver ? b32(action(gDriver->engine)) : MlB32(0);
}

template <typename F> MlB16 withEngine16(F &&action) {
    return gDriver ? b16(action(gDriver->engine)) : MlB16(0);
}

QStringList listOf(const QStringList *list) {
    return list ? *list : QStringList();
}

} // namespace

METERLINK_API MlB16 PortCreate(const QByteArray &hostModule) {
    const SessionEngine::Mode recorded = gDriver ? gDriver->engine.mode() : gLastMode;
    if (recorded != SessionEngine::Mode::Idle)
        return 0;
    gDriver.reset();
    const DDEDataProcFn callback = findHostCallback(hostModule);
    if (!callback)
        return 0;
    try {
        gDriver = std::make_unique<Driver>(callback);
    } catch (...) {
        gDriver.reset();
        return 0;
    }
    gLastMode = SessionEngine::Mode::Idle;
    return MlTrue16;
}

METERLINK_API MlB32 PortDestroy() {
    if (!gDriver)
        return 0;
    gLastMode = gDriver->engine.mode();
    gDriver.reset();
    return MlTrue32;
}

METERLINK_API MlB16 SetPortOpen(const QByteArray &device) {
    return withEngine16([&](SessionEngine &e) { return e.openPort(cp1251::decode(device)); });
}

METERLINK_API std::int32_t PortRefusedSettings() {
    return gDriver ? gDriver->engine.refusedSettings() : 0;
}

METERLINK_API MlB16 SetPortClose() {
    return withEngine16([](SessionEngine &e) { return e.closePort(); });
}

METERLINK_API MlB32 SetStartBaudRate(std::int32_t index) {
    return withEngine([&](SessionEngine &e) { return e.setStartBaudRate(index); });
}

METERLINK_API MlB32 SetPortBaudRate(std::int32_t index) {
    return withEngine([&](SessionEngine &e) { return e.setPortBaudRate(index); });
}

METERLINK_API MlB32 SetPortDataBits(std::int32_t bits) {
    return withEngine([&](SessionEngine &e) { return e.setDataBits(bits); });
}

METERLINK_API MlB32 SetPortParity(std::int32_t code) {
    return withEngine([&](SessionEngine &e) { return e.setParity(code); });
}

METERLINK_API MlB32 SetPortStopBits(std::int32_t code) {
    return withEngine([&](SessionEngine &e) { return e.setStopBits(code); });
}

METERLINK_API MlB16 SetTimerInterval(std::int32_t milliseconds) {
    return withEngine16([&](SessionEngine &e) { return e.setTimerInterval(milliseconds); });
}

METERLINK_API MlB32 SetReactionInterval(std::int32_t milliseconds) {
    return withEngine([&](SessionEngine &e) { return e.setReactionInterval(milliseconds); });
}

METERLINK_API std::int32_t SetRTSControl(MlB16 rtsOnWhileSending) {
    return gDriver && gDriver->engine.setRtsControl(rtsOnWhileSending != 0) ? 1 : 0;
}

METERLINK_API std::int32_t SetControlCode(MlB16 bcc) {
    return gDriver && gDriver->engine.setCheckCode(bcc != 0) ? 1 : 0;
}

METERLINK_API MlB32 SetLineTiming(std::int32_t leadMs, std::int32_t trailMs) {
    return withEngine([&](SessionEngine &e) { return e.setLineTiming(leadMs, trailMs); });
}

METERLINK_API MlB32 SetSpeedChangeDelay(std::int32_t milliseconds) {
    return withEngine([&](SessionEngine &e) { return e.setSpeedChangeDelay(milliseconds); });
}

METERLINK_API std::int32_t SetCheckCodeKind(std::int32_t kind) {
    if (!gDriver || kind < CcSumBcc || kind > CcXorBcc)
        return -1;
    gDriver->engine.setCheckCodeKind(kind == CcSumBcc ? iec::CheckCode::Bcc
                                     : kind == CcCrc  ? iec::CheckCode::Crc
                                                      : iec::CheckCode::Xor);
    return kind;
}

METERLINK_API MlB32 SetSoftwareParity(MlB16 on) {
    return withEngine([&](SessionEngine &e) {
        if (e.mode() != SessionEngine::Mode::Idle)
            return false;
        gDriver->parity.setSoftParity(on != 0);
        return true;
    });
}

METERLINK_API std::int32_t PortParityErrors() {
    return gDriver ? gDriver->parity.parityErrors() : 0;
}

METERLINK_API std::uint8_t SetModemMode(std::uint8_t on) {
    if (gDriver)
        gDriver->engine.setModemMode(on != 0);
    return on;
}

METERLINK_API MlB32 SendRequest(const QByteArray &address) {
    return withEngine([&](SessionEngine &e) { return e.sendRequest(address); });
}

METERLINK_API MlB32 SendDataReadOut(std::int32_t index, MlB16 changeSpeed) {
    return withEngine([&](SessionEngine &e) {
        return e.sendOptionSelect(SessionEngine::FrameKind::ReadoutSelect, index, changeSpeed != 0);
    });
}

METERLINK_API MlB32 SendProgrammingMode(std::int32_t index, MlB16 changeSpeed) {
    return withEngine([&](SessionEngine &e) {
        return e.sendOptionSelect(SessionEngine::FrameKind::ProgrammingSelect, index, changeSpeed != 0);
    });
}

METERLINK_API MlB32 SendBreak() {
    return withEngine([](SessionEngine &e) { return e.sendBreak(); });
}

METERLINK_API MlB32 SendPassword(const QByteArray &password) {
    return withEngine([&](SessionEngine &e) { return e.sendPassword(password); });
}

METERLINK_API MlB32 SendReadCommand(const QByteArray &dataSet) {
    return withEngine([&](SessionEngine &e) { return e.sendReadCommand(dataSet); });
}

METERLINK_API MlB32 SendWriteCommand(const QByteArray &dataSet) {
    return withEngine([&](SessionEngine &e) { return e.sendWriteCommand(dataSet); });
}

METERLINK_API MlB32 SendCommand(const QByteArray &text, MlB16 addCheck) {
    return withEngine([&](SessionEngine &e) { return e.sendCommand(text, addCheck != 0); });
}

METERLINK_API std::int32_t SendModemCommand(const QByteArray &text, std::uint8_t, std::int32_t) {
    if (!gDriver)
        return -3;
    return gDriver->engine.sendModemCommand(text) ? 0 : -1;
}

METERLINK_API MlB32 SendAutoDataReadOut(const QByteArray &address, MlB16 changeSpeed) {
    return withEngine([&](SessionEngine &e) { return e.startReadout(address, changeSpeed != 0); });
}

METERLINK_API MlB32 SendAutoReadSomeData(const QStringList *requests, const QByteArray &address,
                                         const QByteArray &password) {
    return withEngine(
        [&](SessionEngine &e) { return e.startListRead(listOf(requests), address, password); });
}

METERLINK_API MlB32 SendAutoProgramming(const QStringList *requests, const QByteArray &address,
                                        const QByteArray &password, MlB16 askPassword,
                                        MlB16 changeSpeed) {
    return withEngine([&](SessionEngine &e) {
        return e.startListWrite(listOf(requests), address, password, askPassword != 0,
                                changeSpeed != 0);
    });
}

METERLINK_API MlB32 SendAutoProgDCU(const QStringList *lines, MlB16 changeSpeed) {
    return withEngine(
        [&](SessionEngine &e) { return e.startCollectorWrite(listOf(lines), changeSpeed != 0); });
}

METERLINK_API MlB32 OpenSession(const QByteArray &address, MlB16) {
    return withEngine([&](SessionEngine &e) { return e.openSession(address); });
}

METERLINK_API MlB32 CloseSession() {
    return withEngine([](SessionEngine &e) {
        e.closeSession();
        return true;
    });
}

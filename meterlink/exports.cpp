// The exports of meterlink.so on a link (MlLink): each call acts on its link alone. The flat
// calls of old are a thin layer over one default link (defaultlink.cpp).
#include "meterlink/meterlink.h"

#include "common/cp1251.h"
#include "common/moduleversion.h"
#include "meterlink/meterlinkobject.h"

#include <memory>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

// true becomes the MlTrue16 or MlTrue32 value and false becomes 0; the MlB results carry no other
// values.
MlB16 b16(bool value) {
    return value ? MlTrue16 : MlB16(0);
}
MlB32 b32(bool value) {
    return value ? MlTrue32 : MlB32(0);
}

// A null link gives 0 without running the action. Otherwise the action's bool result becomes the
// 32-bit truth value.
template <typename F> MlB32 withEngine(MlLink *link, F &&action) {
    return link ? b32(action(link->engine)) : MlB32(0);
}

template <typename F> MlB16 withEngine16(MlLink *link, F &&action) {
    return link ? b16(action(link->engine)) : MlB16(0);
}

// A null list reads as an empty list, so the engine's list starts always receive a list.
QStringList listOf(const QStringList *list) {
    return list ? *list : QStringList();
}

} // namespace

METERLINK_API MlLink *LinkCreate(MlLinkCallback callback, void *user) {
    // A null callback gives nullptr before anything is allocated.
    if (!callback)
        return nullptr;
    try {
        // The wrapper holds its own copies of callback and user, and puts user first in each call.
        // The host's pointer therefore has to stay valid for the link's whole life.
        return new MlLink([callback, user](int code, int value, QByteArray &text,
                                           QStringList *first, QStringList *second) {
            callback(user, code, value, text, first, second);
        });
    } catch (...) {
        return nullptr;
    }
}

METERLINK_API void LinkDestroy(MlLink *link) {
    // A null link does nothing.
    delete link;
}

METERLINK_API MlB16 LinkSetPortOpen(MlLink *link, const QByteArray &device) {
    // The device name arrives as Windows-1251 bytes and is decoded before it reaches the engine.
    return withEngine16(link, [&](SessionEngine &e) { return e.openPort(cp1251::decode(device)); });
}

METERLINK_API std::int32_t LinkPortRefusedSettings(MlLink *link) {
    return link ? link->engine.refusedSettings() : 0;
}

METERLINK_API MlB16 LinkSetPortClose(MlLink *link) {
    return withEngine16(link, [](SessionEngine &e) { return e.closePort(); });
}

METERLINK_API MlB32 LinkSetStartBaudRate(MlLink *link, std::int32_t index) {
    return withEngine(link, [&](SessionEngine &e) { return e.setStartBaudRate(index); });
}

METERLINK_API MlB32 LinkSetPortBaudRate(MlLink *link, std::int32_t index) {
    return withEngine(link, [&](SessionEngine &e) { return e.setPortBaudRate(index); });
}

METERLINK_API MlB32 LinkSetPortDataBits(MlLink *link, std::int32_t bits) {
    return withEngine(link, [&](SessionEngine &e) { return e.setDataBits(bits); });
}

METERLINK_API MlB32 LinkSetPortParity(MlLink *link, std::int32_t code) {
    return withEngine(link, [&](SessionEngine &e) { return e.setParity(code); });
}

METERLINK_API MlB32 LinkSetPortStopBits(MlLink *link, std::int32_t code) {
    return withEngine(link, [&](SessionEngine &e) { return e.setStopBits(code); });
}

METERLINK_API MlB16 LinkSetTimerInterval(MlLink *link, std::int32_t milliseconds) {
    return withEngine16(link, [&](SessionEngine &e) { return e.setTimerInterval(milliseconds); });
}

METERLINK_API MlB32 LinkSetReactionInterval(MlLink *link, std::int32_t milliseconds) {
    return withEngine(link, [&](SessionEngine &e) { return e.setReactionInterval(milliseconds); });
}

METERLINK_API std::int32_t LinkSetRTSControl(MlLink *link, MlB16 rtsOnWhileSending) {
    // Returns an int 1 or 0 rather than an MlB value; a null link gives 0 without calling the
    // engine.
    return link && link->engine.setRtsControl(rtsOnWhileSending != 0) ? 1 : 0;
}

METERLINK_API std::int32_t LinkSetControlCode(MlLink *link, MlB16 bcc) {
    return link && link->engine.setCheckCode(bcc != 0) ? 1 : 0;
}

METERLINK_API MlB32 LinkSetLineTiming(MlLink *link, std::int32_t leadMs, std::int32_t trailMs) {
    return withEngine(link, [&](SessionEngine &e) { return e.setLineTiming(leadMs, trailMs); });
}

METERLINK_API MlB32 LinkSetSpeedChangeDelay(MlLink *link, std::int32_t milliseconds) {
    return withEngine(link, [&](SessionEngine &e) { return e.setSpeedChangeDelay(milliseconds); });
}

METERLINK_API std::int32_t LinkSetCheckCodeKind(MlLink *link, std::int32_t kind) {
    // A null link or a kind outside CcSumBcc..CcXorBcc gives -1 and changes nothing. Inside the
    // range, CcSumBcc maps to Bcc, CcCrc to Crc, and every other kind to Xor.
    if (!link || kind < CcSumBcc || kind > CcXorBcc)
        return -1;
    link->engine.setCheckCodeKind(kind == CcSumBcc ? iec::CheckCode::Bcc
                                  : kind == CcCrc  ? iec::CheckCode::Crc
                                                   : iec::CheckCode::Xor);
    // Success echoes the requested kind.
    return kind;
}

METERLINK_API MlB32 LinkSetSoftwareParity(MlLink *link, MlB16 on) {
    return withEngine(link, [&](SessionEngine &e) {
        // Soft parity changes only while the engine is Idle; in any other mode the call returns 0
        // and leaves the setting as it was.
        if (e.mode() != SessionEngine::Mode::Idle)
            return false;
        link->parity.setSoftParity(on != 0);
        return true;
    });
}

METERLINK_API std::int32_t LinkPortParityErrors(MlLink *link) {
    return link ? link->parity.parityErrors() : 0;
}

METERLINK_API std::uint8_t LinkSetModemMode(MlLink *link, std::uint8_t on) {
    // With no link this does nothing, but `on` is still returned as if it had been set.
    if (link)
        link->engine.setModemMode(on != 0);
    return on;
}

METERLINK_API MlB32 LinkSendRequest(MlLink *link, const QByteArray &address) {
    return withEngine(link, [&](SessionEngine &e) { return e.sendRequest(address); });
}

METERLINK_API MlB32 LinkSendDataReadOut(MlLink *link, std::int32_t index, MlB16 changeSpeed) {
    return withEngine(link, [&](SessionEngine &e) {
        // Both option selects share one engine call; only the frame kind differs between the
        // readout and programming exports.
        return e.sendOptionSelect(SessionEngine::FrameKind::ReadoutSelect, index, changeSpeed != 0);
    });
}

METERLINK_API MlB32 LinkSendProgrammingMode(MlLink *link, std::int32_t index, MlB16 changeSpeed) {
    return withEngine(link, [&](SessionEngine &e) {
        return e.sendOptionSelect(SessionEngine::FrameKind::ProgrammingSelect, index,
                                  changeSpeed != 0);
    });
}

METERLINK_API MlB32 LinkSendBreak(MlLink *link) {
    return withEngine(link, [](SessionEngine &e) { return e.sendBreak(); });
}

METERLINK_API MlB32 LinkSendPassword(MlLink *link, const QByteArray &password) {
    return withEngine(link, [&](SessionEngine &e) { return e.sendPassword(password); });
}

METERLINK_API MlB32 LinkSendReadCommand(MlLink *link, const QByteArray &dataSet) {
    return withEngine(link, [&](SessionEngine &e) { return e.sendReadCommand(dataSet); });
}

METERLINK_API MlB32 LinkSendWriteCommand(MlLink *link, const QByteArray &dataSet) {
    return withEngine(link, [&](SessionEngine &e) { return e.sendWriteCommand(dataSet); });
}

METERLINK_API MlB32 LinkSendCommand(MlLink *link, const QByteArray &text, MlB16 addCheck) {
    return withEngine(link, [&](SessionEngine &e) { return e.sendCommand(text, addCheck != 0); });
}

METERLINK_API std::int32_t LinkSendModemCommand(MlLink *link, const QByteArray &text, std::uint8_t,
                                                std::int32_t) {
    if (!link)
        return -3;
    // The engine's refusal becomes -1, kept apart from the -3 for a missing link.
    return link->engine.sendModemCommand(text) ? 0 : -1;
}

METERLINK_API MlB32 LinkSendAutoDataReadOut(MlLink *link, const QByteArray &address,
                                            MlB16 changeSpeed) {
    return withEngine(link,
                      [&](SessionEngine &e) { return e.startReadout(address, changeSpeed != 0); });
}

METERLINK_API MlB32 LinkSendAutoReadSomeData(MlLink *link, const QStringList *requests,
                                             const QByteArray &address,
                                             const QByteArray &password) {
    return withEngine(link, [&](SessionEngine &e) {
        return e.startListRead(listOf(requests), address, password);
    });
}

METERLINK_API MlB32 LinkSendAutoProgramming(MlLink *link, const QStringList *requests,
                                            const QByteArray &address, const QByteArray &password,
                                            MlB16 askPassword, MlB16 changeSpeed) {
    return withEngine(link, [&](SessionEngine &e) {
        return e.startListWrite(listOf(requests), address, password, askPassword != 0,
                                changeSpeed != 0);
    });
}

METERLINK_API MlB32 LinkSendAutoProgDCU(MlLink *link, const QStringList *lines, MlB16 changeSpeed) {
    return withEngine(link, [&](SessionEngine &e) {
        return e.startCollectorWrite(listOf(lines), changeSpeed != 0);
    });
}

METERLINK_API MlB32 LinkOpenSession(MlLink *link, const QByteArray &address, MlB16) {
    // The trailing MlB16 is accepted but never read.
    return withEngine(link, [&](SessionEngine &e) { return e.openSession(address); });
}

METERLINK_API MlB32 LinkCloseSession(MlLink *link) {
    return withEngine(link, [](SessionEngine &e) {
        // closeSession has no result, so a link that exists always reports success.
        e.closeSession();
        return true;
    });
}

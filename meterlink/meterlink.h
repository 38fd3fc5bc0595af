#pragma once

// The contract between the meter link driver `meterlink.so` and its host. Both sides include this
// header; the driver defines the exports, the host defines DDEDataProc.
//
// Binary form at this boundary (both sides link the same Qt):
//  - texts are QByteArray: counted 8-bit Windows-1251 bytes whose data is also zero-terminated;
//    the caller owns them for the duration of the call;
//  - string lists are QStringList; the lists the driver passes with an event belong to the driver
//    and are valid only during the call (the host copies what it keeps); a list argument that is
//    null is an empty list;
//  - B16/B32 results are 16/32-bit booleans: -1 true, 0 false.
// Every export runs on the thread of its link (the flat calls: the host's main thread), which
// must run a Qt event loop: received bytes, the answer timer and the answer notifications arrive
// through it.
//
// Two forms of the same calls:
//  - a link (MlLink, created by LinkCreate) is one line with its own port, timers, session and
//    host callback; every Link… call takes it first. Links share nothing, so a host may hold as
//    many as it has lines. A link belongs to the thread that created it: that thread makes every
//    call on it, runs a Qt event loop for it and destroys it;
//  - the flat calls of old (PortCreate, SetPortOpen, …) drive one default link of the process,
//    created by PortCreate, which reports through the host's exported DDEDataProc.

#include <cstdint>
#include <QByteArray>
#include <QStringList>

#define METERLINK_API extern "C" __attribute__((visibility("default")))

using MlB16 = std::int16_t;
using MlB32 = std::int32_t;
inline constexpr MlB16 MlTrue16 = -1;
inline constexpr MlB32 MlTrue32 = -1;

// Host event codes: the value, text and lists each carries are documented at the enumerator.
enum MeterlinkEvent : std::int32_t {
    EvFrameSent = 100,       // text: the frame just written, check bytes included
    EvModemAnswer = 105,     // text: the received chunk unchanged (modem mode, no session)
    EvChunkReceived = 110,   // text: the received chunk, NUL replaced by 0x13 (receive monitor)
    EvCollectorDone = 120,   // the collector data block was acknowledged
    EvSignOnAnswer = 140,    // text: the meter ID text of the identification message
    EvAcknowledge = 150,     // acknowledge in an open session or after a raw command
    EvNegative = 160,        // negative acknowledge in an open session or after a raw command
    EvPasswordRequest = 180, // P0 in an open session or after a raw command
    EvPortOpened = 190,      // value: 0 opened, else the system error code
    EvAskPassword = 200,     // text: the P0 operand; the host replaces it by the password or "---"
    EvSpeed = 300,           // value: the speed index now in use
    EvRawAnswer = 400,       // text: the data between STX and ETX of the answer to a raw command
    EvFinished = 410,        // text and lists: the readout or the list sequence's result
    EvReceiveError = 510,    // value: line-error mask, or 0 when fewer bytes arrived than announced
    EvNoAnswer = 520,        // the answer timer expired
    EvProtocolError = 530,   // value: protocol error code (10, 11, 20, 30, 40, 50, 100 + nn)
};

// Line-error mask bits of event 510.
enum MeterlinkLineError : std::int32_t {
    LeRxOverflow = 0x0001,
    LeOverrun = 0x0002,
    LeParity = 0x0004,
    LeFraming = 0x0008,
    LeBreak = 0x0010,
    LeTxFull = 0x0100,
    LeIoError = 0x0400,
    LeMode = 0x8000,
};

// Line settings a device refused (PortRefusedSettings). A pseudo-terminal refuses 7 data bits,
// parity, RTS and DTR; an 8N1-only converter refuses data bits and parity, so a meter behind it
// cannot answer.
enum MeterlinkRefusedSetting : std::int32_t {
    RsSpeed = 0x01,
    RsDataBits = 0x02,
    RsParity = 0x04,
    RsStopBits = 0x08,
    RsRts = 0x10,
    RsDtr = 0x20,
};

// The host's event callback, exported by the host program under this name and found by
// PortCreate. `text` may be changed by the host (only event 200 reads it back). A host defines it
// as `METERLINK_HOST_EXPORT void DDEDataProc(...)` and is linked with exported symbols.
#define METERLINK_HOST_EXPORT extern "C" __attribute__((visibility("default")))
using DDEDataProcFn = void (*)(std::int32_t code, std::int32_t value, QByteArray &text,
                               QStringList *first, QStringList *second);

// A line of its own: see the top of this header. The host's callback gets back the pointer the
// host gave LinkCreate; the text and lists are as for DDEDataProc.
struct MlLink;
using MlLinkCallback = void (*)(void *user, std::int32_t code, std::int32_t value, QByteArray &text,
                                QStringList *first, QStringList *second);

// Creates a link that reports to `callback` with `user`; null when `callback` is null (a link that
// cannot report would leave every exchange waiting for ever) or the link could not be made.
METERLINK_API MlLink *LinkCreate(MlLinkCallback callback, void *user);
// Closes the link's port and frees the link; nothing is reported after it returns. A null link is
// ignored.
METERLINK_API void LinkDestroy(MlLink *link);

// Creates the driver object and binds the host's DDEDataProc, looked up in the loaded module
// named `hostModule` (the program itself for "VELKORA.exe" or any name that is not a loaded
// library). Refused when a session was running at PortDestroy, or when the host has no
// DDEDataProc: a driver that cannot report would leave every exchange waiting for ever.
METERLINK_API MlB16 PortCreate(const QByteArray &hostModule);
// Closes the port and frees the driver object. False when there is none.
METERLINK_API MlB32 PortDestroy();

// Port layer. Speed indexes 0..9: 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200.
// Opens the device whenever it can be opened: line settings the device refuses do not fail the
// open (event 190 carries 0); PortRefusedSettings names them. Bytes waiting in the device's input
// queue are discarded on open and before every sign-on.
METERLINK_API MlB16 SetPortOpen(const QByteArray &device);
// The line settings (MeterlinkRefusedSetting bits) the open device has refused since it was
// opened: speed, data bits, parity and stop bits are known when event 190 arrives, RTS and DTR
// once the driver has driven them (right after event 190). 0 when every setting took effect, when
// no port is open, or when there is no driver object. An addition of this driver: the host shows
// it in its monitor and port settings, so that the user learns why a meter does not answer.
METERLINK_API std::int32_t PortRefusedSettings();
METERLINK_API MlB16 SetPortClose();
METERLINK_API MlB32 SetStartBaudRate(std::int32_t index);
METERLINK_API MlB32 SetPortBaudRate(std::int32_t index);
METERLINK_API MlB32 SetPortDataBits(std::int32_t bits);
METERLINK_API MlB32 SetPortParity(std::int32_t code);
METERLINK_API MlB32 SetPortStopBits(std::int32_t code);
METERLINK_API MlB16 SetTimerInterval(std::int32_t milliseconds);
METERLINK_API MlB32 SetReactionInterval(std::int32_t milliseconds);
// Returns the stored flag as 1 or 0.
METERLINK_API std::int32_t SetRTSControl(MlB16 rtsOnWhileSending);
// True: one-byte sum BCC; false: two-byte CRC-16/ARC. Returns the stored flag as 1 or 0 (see also
// SetCheckCodeKind below).
METERLINK_API std::int32_t SetControlCode(MlB16 bcc);
// Returns the byte passed in.
METERLINK_API std::uint8_t SetModemMode(std::uint8_t on);

// Additions of this driver for lines beyond the serial cable; each keeps today's behaviour until
// the host calls it.
//
// The pauses around each frame (RTS raised `leadMs` before the first byte, held `trailMs` after
// the last; initially 100 and 35). An optical head needs neither. False, nothing changed, when a
// value is outside 0..5000 or there is no driver object.
METERLINK_API MlB32 SetLineTiming(std::int32_t leadMs, std::int32_t trailMs);
// A pause between an option select that changes speed and the change of the port's speed, for
// meters that change speed late (initially 0). False outside 0..5000 or without a driver object.
METERLINK_API MlB32 SetSpeedChangeDelay(std::int32_t milliseconds);
// Check codes (SetCheckCodeKind): the sum BCC and the CRC of SetControlCode, and the exclusive-or
// BCC of IEC 62056-21 proper.
enum MeterlinkCheckCode : std::int32_t { CcSumBcc = 0, CcCrc = 1, CcXorBcc = 2 };
// Sets the check code; returns the kind set, or -1 (nothing changed) for another value or
// without a driver object. SetControlCode sets the first two as before.
METERLINK_API std::int32_t SetCheckCodeKind(std::int32_t kind);
// The software parity for lines that carry only 8N1: the port runs 8 data bits without parity
// and the driver adds the even-parity bit to every byte it sends and checks and strips it on
// every byte it receives; a wrong bit ends the exchange as a parity error (event 510, 0x0004).
// Takes effect at once on an open port. False while a session runs or without a driver object.
METERLINK_API MlB32 SetSoftwareParity(MlB16 on);
// Received bytes with a wrong software parity bit since the port was opened (0 without a
// driver object).
METERLINK_API std::int32_t PortParityErrors();

// Single frames. These do not change the session mode. Read, write and password frames belong
// to an open session or a running list sequence: with no session they are refused (false,
// nothing sent).
//
// Every send export and every automatic sequence also refuses (false, nothing sent, not even the
// sign-on) a text that would break its frame on a line of 7 data bits (common/frametext.h): a
// byte whose low seven bits are a control character, a parenthesis inside a value or text after
// one in a data set, a parenthesis in a password, a "!" in a device address, a collector line "!";
// a raw command keeps control bytes only where its sign-on, option select and command frame put
// them. The modem text is not judged. A password the host gives for event 200 that breaks its
// frame ends the exchange as a refused password (530, 20).
//
// An answer must arrive within the answer timer plus its own length at the line speed (10 bits a
// byte): a peer that keeps the answer timer running byte by byte still ends with event 520.
METERLINK_API MlB32 SendRequest(const QByteArray &address);
METERLINK_API MlB32 SendDataReadOut(std::int32_t index, MlB16 changeSpeed);
METERLINK_API MlB32 SendProgrammingMode(std::int32_t index, MlB16 changeSpeed);
METERLINK_API MlB32 SendBreak();
METERLINK_API MlB32 SendPassword(const QByteArray &password);
METERLINK_API MlB32 SendReadCommand(const QByteArray &dataSet);
METERLINK_API MlB32 SendWriteCommand(const QByteArray &dataSet);
METERLINK_API MlB32 SendCommand(const QByteArray &text, MlB16 addCheck);
// 0 sent, -1 write failed, -3 no driver object. The two numbers have no effect.
METERLINK_API std::int32_t SendModemCommand(const QByteArray &text, std::uint8_t unused8,
                                            std::int32_t unused32);

// Automatic sequences: the result says only whether the sign-on could be written; everything
// after arrives as events, ending in 410, 120, 510, 520 or 530.
METERLINK_API MlB32 SendAutoDataReadOut(const QByteArray &address, MlB16 changeSpeed);
METERLINK_API MlB32 SendAutoReadSomeData(const QStringList *requests, const QByteArray &address,
                                         const QByteArray &password);
METERLINK_API MlB32 SendAutoProgramming(const QStringList *requests, const QByteArray &address,
                                        const QByteArray &password, MlB16 askPassword,
                                        MlB16 changeSpeed);
METERLINK_API MlB32 SendAutoProgDCU(const QStringList *lines, MlB16 changeSpeed);
METERLINK_API MlB32 OpenSession(const QByteArray &address, MlB16 unused);
// Always true: break, and the port back at the start speed.
METERLINK_API MlB32 CloseSession();

// The calls above on a link of the host's own (LinkCreate): the same result and events, but on
// `link` alone. A null link is refused as the flat call refuses without a driver object.
METERLINK_API MlB16 LinkSetPortOpen(MlLink *link, const QByteArray &device);
METERLINK_API std::int32_t LinkPortRefusedSettings(MlLink *link);
METERLINK_API MlB16 LinkSetPortClose(MlLink *link);
METERLINK_API MlB32 LinkSetStartBaudRate(MlLink *link, std::int32_t index);
METERLINK_API MlB32 LinkSetPortBaudRate(MlLink *link, std::int32_t index);
METERLINK_API MlB32 LinkSetPortDataBits(MlLink *link, std::int32_t bits);
METERLINK_API MlB32 LinkSetPortParity(MlLink *link, std::int32_t code);
METERLINK_API MlB32 LinkSetPortStopBits(MlLink *link, std::int32_t code);
METERLINK_API MlB16 LinkSetTimerInterval(MlLink *link, std::int32_t milliseconds);
METERLINK_API MlB32 LinkSetReactionInterval(MlLink *link, std::int32_t milliseconds);
METERLINK_API std::int32_t LinkSetRTSControl(MlLink *link, MlB16 rtsOnWhileSending);
METERLINK_API std::int32_t LinkSetControlCode(MlLink *link, MlB16 bcc);
METERLINK_API std::uint8_t LinkSetModemMode(MlLink *link, std::uint8_t on);
METERLINK_API MlB32 LinkSetLineTiming(MlLink *link, std::int32_t leadMs, std::int32_t trailMs);
METERLINK_API MlB32 LinkSetSpeedChangeDelay(MlLink *link, std::int32_t milliseconds);
METERLINK_API std::int32_t LinkSetCheckCodeKind(MlLink *link, std::int32_t kind);
METERLINK_API MlB32 LinkSetSoftwareParity(MlLink *link, MlB16 on);
METERLINK_API std::int32_t LinkPortParityErrors(MlLink *link);
METERLINK_API MlB32 LinkSendRequest(MlLink *link, const QByteArray &address);
METERLINK_API MlB32 LinkSendDataReadOut(MlLink *link, std::int32_t index, MlB16 changeSpeed);
METERLINK_API MlB32 LinkSendProgrammingMode(MlLink *link, std::int32_t index, MlB16 changeSpeed);
METERLINK_API MlB32 LinkSendBreak(MlLink *link);
METERLINK_API MlB32 LinkSendPassword(MlLink *link, const QByteArray &password);
METERLINK_API MlB32 LinkSendReadCommand(MlLink *link, const QByteArray &dataSet);
METERLINK_API MlB32 LinkSendWriteCommand(MlLink *link, const QByteArray &dataSet);
METERLINK_API MlB32 LinkSendCommand(MlLink *link, const QByteArray &text, MlB16 addCheck);
METERLINK_API std::int32_t LinkSendModemCommand(MlLink *link, const QByteArray &text,
                                                std::uint8_t unused8, std::int32_t unused32);
METERLINK_API MlB32 LinkSendAutoDataReadOut(MlLink *link, const QByteArray &address,
                                            MlB16 changeSpeed);
METERLINK_API MlB32 LinkSendAutoReadSomeData(MlLink *link, const QStringList *requests,
                                             const QByteArray &address, const QByteArray &password);
METERLINK_API MlB32 LinkSendAutoProgramming(MlLink *link, const QStringList *requests,
                                            const QByteArray &address, const QByteArray &password,
                                            MlB16 askPassword, MlB16 changeSpeed);
METERLINK_API MlB32 LinkSendAutoProgDCU(MlLink *link, const QStringList *lines, MlB16 changeSpeed);
METERLINK_API MlB32 LinkOpenSession(MlLink *link, const QByteArray &address, MlB16 unused);
METERLINK_API MlB32 LinkCloseSession(MlLink *link);

/*
 * Forwards each ExchangeDriver call to the meter link driver, choosing per call between the flat
 * export on the default link and the Link-prefixed export on the wrapper's own MlLink, and turns
 * the export's result code into a boolean. mOwn is fixed at construction by whether a handler was
 * given. portCreate makes the own link with linkEvent as its callback and this as user data, so
 * its events reach that handler through hostdispatch::deliver. portDestroy and the destructor
 * release the link, so any own-link call before portCreate or after portDestroy gets a null link.
 */
#include "velkora/core/session/exchangedriver.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"

namespace {

// The driver's true value for a 16-bit flag, or zero.
MlB16 flag(bool on) {
    return on ? MlTrue16 : MlB16(0);
}

std::int32_t checkCodeKind(iec::CheckCode code) {
    switch (code) {
    case iec::CheckCode::Crc:
        return CcCrc;
    case iec::CheckCode::Xor:
        return CcXorBcc;
    case iec::CheckCode::Bcc:
        // Sum BCC has no case of its own: it falls through to the final return.
        break;
    }
    return CcSumBcc;
}

// The export `flat` on the default link, or `linked` on a wrapper's own link (refused while the
// link is not made, as the flat call without a driver object).
template <typename Flat, typename Linked, typename... Args>
auto call(bool own, MlLink *link, Flat flat, Linked linked, Args &&...args) {
    // Both exports must yield one common type for the conditional; the linked one gets the link as
    // its first argument.
    return own ? linked(link, std::forward<Args>(args)...) : flat(std::forward<Args>(args)...);
}

} // namespace

ExchangeDriver::ExchangeDriver(hostdispatch::Handler ownLinkEvents)
    : mOwnLinkEvents(std::move(ownLinkEvents)), mOwn(mOwnLinkEvents != nullptr) {}

ExchangeDriver::~ExchangeDriver() {
    // Runs in default-link mode too, where mLink stays null.
    LinkDestroy(mLink);
}

bool ExchangeDriver::portCreate() {
    if (!mOwn)
        return PortCreate(QByteArrayLiteral("VELKORA.exe")) == MlTrue16;
    // A repeated portCreate drops the previous own link before making the next, so only one is
    // ever held.
    LinkDestroy(mLink);
    mLink = LinkCreate(&ExchangeDriver::linkEvent, this);
    return mLink != nullptr;
}

void ExchangeDriver::portDestroy() {
    if (!mOwn) {
        PortDestroy();
        return;
    }
    LinkDestroy(mLink);
    // Cleared so the destructor and later calls do not reach the released link.
    mLink = nullptr;
}

void ExchangeDriver::linkEvent(void *user, std::int32_t code, std::int32_t value, QByteArray &text,
                               QStringList *first, QStringList *second) {
    // user is the this given to LinkCreate in portCreate.
    const auto *driver = static_cast<const ExchangeDriver *>(user);
    hostdispatch::deliver(driver->mOwnLinkEvents, code, value, text, first, second);
}

void ExchangeDriver::setPortClose() {
    call(mOwn, mLink, SetPortClose, LinkSetPortClose);
}

bool ExchangeDriver::setTimerInterval(int milliseconds) {
    // This export and SetPortOpen report success as MlTrue16, most others as MlTrue32.
    return call(mOwn, mLink, SetTimerInterval, LinkSetTimerInterval, milliseconds) == MlTrue16;
}

bool ExchangeDriver::setPortOpen(const QString &device) {
    return call(mOwn, mLink, SetPortOpen, LinkSetPortOpen, cp1251::encodeOrReplace(device)) ==
           MlTrue16;
}

bool ExchangeDriver::setStartBaudRate(int speedIndex) {
    return call(mOwn, mLink, SetStartBaudRate, LinkSetStartBaudRate, speedIndex) == MlTrue32;
}

void ExchangeDriver::setRtsControl(bool direct) {
    call(mOwn, mLink, SetRTSControl, LinkSetRTSControl, flag(direct));
}

void ExchangeDriver::setCheckCode(iec::CheckCode code) {
    // Stored before it is forwarded, so that useCheckCodeOfType(nullopt) can return to it.
    mConfiguredCheck = code;
    call(mOwn, mLink, SetCheckCodeKind, LinkSetCheckCodeKind, checkCodeKind(code));
}

void ExchangeDriver::useCheckCodeOfType(std::optional<iec::CheckCode> code) {
    // Example: configured Crc, a type naming Xor gives Xor; a later nullopt gives Crc again. The
    // configured code itself is never changed here.
    call(mOwn, mLink, SetCheckCodeKind, LinkSetCheckCodeKind,
         checkCodeKind(code.value_or(mConfiguredCheck)));
}

bool ExchangeDriver::setLineTiming(const LineTiming &timing) {
    // All three settings are sent even when one is refused, since each result is taken before they
    // are combined.
    const bool lead = call(mOwn, mLink, SetLineTiming, LinkSetLineTiming, timing.leadMs,
                           timing.trailMs) == MlTrue32;
    const bool reaction = call(mOwn, mLink, SetReactionInterval, LinkSetReactionInterval,
                               timing.reactionMs) == MlTrue32;
    const bool delay = call(mOwn, mLink, SetSpeedChangeDelay, LinkSetSpeedChangeDelay,
                            timing.speedChangeDelayMs) == MlTrue32;
    return lead && reaction && delay;
}

bool ExchangeDriver::setSoftwareParity(bool on) {
    return call(mOwn, mLink, SetSoftwareParity, LinkSetSoftwareParity, flag(on)) == MlTrue32;
}

int ExchangeDriver::refusedSettings() const {
    // The driver's count is returned as it stands, with no check on it.
    return call(mOwn, mLink, PortRefusedSettings, LinkPortRefusedSettings);
}

int ExchangeDriver::parityErrors() const {
    return call(mOwn, mLink, PortParityErrors, LinkPortParityErrors);
}

bool ExchangeDriver::sendAutoDataReadOut(const QByteArray &address, bool changeSpeed) {
    return call(mOwn, mLink, SendAutoDataReadOut, LinkSendAutoDataReadOut, address,
                flag(changeSpeed)) == MlTrue32;
}

bool ExchangeDriver::sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                                          const QByteArray &password) {
    // The list goes by address to the export, so it must outlive the call.
    return call(mOwn, mLink, SendAutoReadSomeData, LinkSendAutoReadSomeData, &requests, address,
                password) == MlTrue32;
}

bool ExchangeDriver::sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                                         const QByteArray &password, bool askPassword,
                                         bool changeSpeed) {
    return call(mOwn, mLink, SendAutoProgramming, LinkSendAutoProgramming, &requests, address,
                password, flag(askPassword), flag(changeSpeed)) == MlTrue32;
}

bool ExchangeDriver::sendAutoProgDcu(const QStringList &lines, bool changeSpeed) {
    return call(mOwn, mLink, SendAutoProgDCU, LinkSendAutoProgDCU, &lines, flag(changeSpeed)) ==
           MlTrue32;
}

bool ExchangeDriver::sendCommand(const QByteArray &text, bool addCheck) {
    return call(mOwn, mLink, SendCommand, LinkSendCommand, text, flag(addCheck)) == MlTrue32;
}

bool ExchangeDriver::openSession(const QByteArray &address) {
    return call(mOwn, mLink, OpenSession, LinkOpenSession, address, MlTrue16) == MlTrue32;
}

bool ExchangeDriver::sendReadCommand(const QByteArray &dataSet) {
    return call(mOwn, mLink, SendReadCommand, LinkSendReadCommand, dataSet) == MlTrue32;
}

void ExchangeDriver::closeSession() {
    call(mOwn, mLink, CloseSession, LinkCloseSession);
}

int ExchangeDriver::sendModemCommand(const QByteArray &text, quint8 mode, qint32 value) {
    return call(mOwn, mLink, SendModemCommand, LinkSendModemCommand, text, mode, value);
}

quint8 ExchangeDriver::setModemMode(quint8 on) {
    return call(mOwn, mLink, SetModemMode, LinkSetModemMode, on);
}

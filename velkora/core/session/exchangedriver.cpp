#include "velkora/core/session/exchangedriver.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"

namespace {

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
        break;
    }
    return CcSumBcc;
}

} // namespace

ExchangeDriver::~ExchangeDriver() = default;

bool ExchangeDriver::portCreate() {
    return PortCreate(QByteArrayLiteral("VELKORA.exe")) == MlTrue16;
}

void ExchangeDriver::portDestroy() {
    PortDestroy();
}

void ExchangeDriver::setPortClose() {
    SetPortClose();
}

bool ExchangeDriver::setTimerInterval(int milliseconds) {
    return SetTimerInterval(milliseconds) == MlTrue16;
}

bool ExchangeDriver::setPortOpen(const QString &device) {
    return SetPortOpen(cp1251::encodeOrReplace(device)) == MlTrue16;
}

bool ExchangeDriver::setStartBaudRate(int speedIndex) {
    return SetStartBaudRate(speedIndex) == MlTrue32;
}

void ExchangeDriver::setRtsControl(bool direct) {
    SetRTSControl(flag(direct));
}

void ExchangeDriver::setCheckCode(iec::CheckCode code) {
    mConfiguredCheck = code;
    SetCheckCodeKind(checkCodeKind(code));
}

void ExchangeDriver::useCheckCodeOfType(std::optional<iec::CheckCode> code) {
    SetCheckCodeKind(checkCodeKind(code.value_or(mConfiguredCheck)));
}

bool ExchangeDriver::setLineTiming(const LineTiming &timing) {
    const bool lead = SetLineTiming(timing.leadMs, timing.trailMs) == MlTrue32;
    const bool reaction = SetReactionInterval(timing.reactionMs) == MlTrue32;
    const bool delay = SetSpeedChangeDelay(timing.speedChangeDelayMs) == MlTrue32;
    return lead && reaction && delay;
}

bool ExchangeDriver::setSoftwareParity(bool on) {
    return SetSoftwareParity(flag(on)) == MlTrue32;
}

int ExchangeDriver::refusedSettings() const {
    return PortRefusedSettings();
}

int ExchangeDriver::parityErrors() const {
    return PortParityErrors();
}

bool ExchangeDriver::sendAutoDataReadOut(const QByteArray &address, bool changeSpeed) {
    return SendAutoDataReadOut(address, flag(changeSpeed)) == MlTrue32;
}

bool ExchangeDriver::sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                                          const QByteArray &password) {
    return SendAutoReadSomeData(&requests, address, password) == MlTrue32;
}

bool ExchangeDriver::sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                                         const QByteArray &password, bool askPassword,
                                         bool changeSpeed) {
    return SendAutoProgramming(&requests, address, password, flag(askPassword),
                               flag(changeSpeed)) == MlTrue32;
}

bool ExchangeDriver::sendAutoProgDcu(const QStringList &lines, bool changeSpeed) {
    return SendAutoProgDCU(&lines, flag(changeSpeed)) == MlTrue32;
}

bool ExchangeDriver::sendCommand(const QByteArray &text, bool addCheck) {
    return SendCommand(text, flag(addCheck)) == MlTrue32;
}

bool ExchangeDriver::openSession(const QByteArray &address) {
    return OpenSession(address, MlTrue16) == MlTrue32;
}

bool ExchangeDriver::sendReadCommand(const QByteArray &dataSet) {
    return SendReadCommand(dataSet) == MlTrue32;
}

void ExchangeDriver::closeSession() {
    CloseSession();
}

int ExchangeDriver::sendModemCommand(const QByteArray &text, quint8 mode, qint32 value) {
    return SendModemCommand(text, mode, value);
}

quint8 ExchangeDriver::setModemMode(quint8 on) {
    return SetModemMode(on);
}

/*
 * Lets a driver that expects 7 data bits with even parity run over an 8N1 line. While software
 * parity is on, each byte sent gains an even-parity bit, and each byte received is checked and
 * stripped of it. The constructor makes this object the wrapped line's event sink, so data, error
 * and open events pass through here before reaching mEvents. The driver's data bits and parity are
 * kept, and they reach the line only while parity is off.
 */
#include "meterlink/softparityport.h"

#include "meterlink/meterlink.h"

#include <bit>

SoftParityPort::SoftParityPort(LinkPort &line) : mLine(line) {
    mLine.setEvents(this);
}

SoftParityPort::~SoftParityPort() {
    mLine.setEvents(nullptr);
}

// Example: '/' is 0x2F with five ones, so it goes out as 0xAF; '?' (0x3F, six ones) stays as it
// is.
char SoftParityPort::withEvenParity(char byte) {
    const unsigned char low = static_cast<unsigned char>(byte) & 0x7F;
    return char(std::popcount(unsigned(low)) % 2 ? low | 0x80 : low);
}

bool SoftParityPort::evenParityOk(char byte) {
    return std::popcount(unsigned(static_cast<unsigned char>(byte))) % 2 == 0;
}

void SoftParityPort::setSoftParity(bool on) {
    mOn = on;
    applyFraming();
}

void SoftParityPort::applyFraming() {
    mLine.setDataBits(mOn ? 8 : mDataBits);
    mLine.setParity(mOn ? Parity::None : mParity);
}

void SoftParityPort::open(const QString &device) {
    // Clearing here makes parityErrors count from this open.
    mReceived.clear();
    mParityErrors = 0;
    mLine.open(device);
}

bool SoftParityPort::close() {
    mReceived.clear();
    return mLine.close();
}

void SoftParityPort::setDataBits(int bits) {
    mDataBits = bits;
    if (!mOn)
        mLine.setDataBits(bits);
}

void SoftParityPort::setParity(Parity parity) {
    mParity = parity;
    if (!mOn)
        mLine.setParity(parity);
}

bool SoftParityPort::sendByte(char byte) {
    return mLine.sendByte(mOn ? withEvenParity(byte) : byte);
}

QByteArray SoftParityPort::read(int count) {
    if (!mOn)
        return mLine.read(count);
    const QByteArray out = mReceived.left(count);
    mReceived.remove(0, out.size());
    return out;
}

void SoftParityPort::discardInput() {
    mReceived.clear();
    mLine.discardInput();
}

void SoftParityPort::PortData(int count) {
    if (!mEvents)
        return;
    if (!mOn)
        return mEvents->PortData(count);
    const QByteArray raw = mLine.read(count);
    bool parityError = false;
    for (char byte : raw) {
        parityError = parityError || !evenParityOk(byte);
        mParityErrors += evenParityOk(byte) ? 0 : 1;
        mReceived.append(char(byte & 0x7F));
    }
    // As the kernel's counters do: the error first, then the bytes (dropped by a driver that the
    // error has ended the session of). Fewer bytes than announced stay a receive error.
    if (parityError)
        mEvents->PortErrorSignal(LeParity);
    // mEvents is checked again because the error handler ran in between. The announced count is
    // what mReceived now holds, including bytes left unread from earlier deliveries.
    if (mEvents && count > 0)
        mEvents->PortData(raw.size() < count ? count : int(mReceived.size()));
}

void SoftParityPort::PortErrorSignal(int mask) {
    if (mEvents)
        mEvents->PortErrorSignal(mask);
}

void SoftParityPort::PortOpen(int errorCode) {
    if (errorCode == 0)
        applyFraming();
    if (mEvents)
        mEvents->PortOpen(errorCode);
}

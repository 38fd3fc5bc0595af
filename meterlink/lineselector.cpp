/*
 * Sends one driver's port calls to either a serial port or a network port, and passes events from
 * both ports to a single listener. open closes the port that was active, then picks the new one by
 * the device name's tcp form. Settings go to both ports, so either one opens with the current
 * values. Events from either port, including the inactive one, reach mEvents only when a listener
 * is set.
 */
#include "meterlink/lineselector.h"

#include "meterlink/tcplinkport.h"

LineSelector::LineSelector(LinkPort &serial, LinkPort &network)
    : mSerial(serial), mNetwork(network), mActive(&serial) {
    // The selector registers itself with both ports at once, so both ports report to it from the
    // start.
    mSerial.setEvents(this);
    mNetwork.setEvents(this);
}

LineSelector::~LineSelector() {
    // Detaching both ports keeps them from calling a destroyed selector.
    mSerial.setEvents(nullptr);
    mNetwork.setEvents(nullptr);
}

void LineSelector::open(const QString &device) {
    // The active port is closed before the switch, because reopening on the other kind of line
    // would otherwise leave it open.
    mActive->close();
    mActive = TcpLinkPort::isTcpName(device) ? &mNetwork : &mSerial;
    mActive->open(device);
}

bool LineSelector::close() {
    return mActive->close();
}

void LineSelector::setBaudRate(int baud) {
    mSerial.setBaudRate(baud);
    mNetwork.setBaudRate(baud);
}

void LineSelector::setDataBits(int bits) {
    mSerial.setDataBits(bits);
    mNetwork.setDataBits(bits);
}

void LineSelector::setParity(Parity parity) {
    mSerial.setParity(parity);
    mNetwork.setParity(parity);
}

void LineSelector::setStopBits(StopBits stopBits) {
    mSerial.setStopBits(stopBits);
    mNetwork.setStopBits(stopBits);
}

void LineSelector::PortData(int count) {
    if (mEvents)
        mEvents->PortData(count);
}

void LineSelector::PortErrorSignal(int mask) {
    if (mEvents)
        mEvents->PortErrorSignal(mask);
}

void LineSelector::PortOpen(int errorCode) {
    if (mEvents)
        mEvents->PortOpen(errorCode);
}

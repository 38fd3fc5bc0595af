/*
 * Drives a serial device through QSerialPort for the session engine. open() first stores 9600 8N1
 * so the open itself is not refused, then applies the wanted settings one by one through note(),
 * which keeps each refusal as a bit in mRefused. Data and error signals both run
 * checkLineErrors(), which compares the kernel's TIOCGICOUNT counters with the snapshot taken at
 * open and reports new line errors as one mask through Events::PortErrorSignal.
 */
#include "meterlink/qtlinkport.h"

#include "meterlink/meterlink.h"

#include <QThread>

#include <cerrno>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

QtLinkPort::QtLinkPort() {
    mSerial.setReadBufferSize(8192);
    connect(&mSerial, &QSerialPort::readyRead, this, &QtLinkPort::onReadyRead);
    connect(&mSerial, &QSerialPort::errorOccurred, this, &QtLinkPort::onError);
}

QtLinkPort::~QtLinkPort() {
    // Disconnects first so that signals emitted while closing do not reach this object's handlers.
    mSerial.disconnect(this);
    mSerial.close();
}

// Turns Qt's open error into an errno value for the open result; any error not listed becomes EIO.
int QtLinkPort::systemErrorOf(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
        return 0;
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    default:
        return EIO;
    }
}

void QtLinkPort::open(const QString &device) {
    mSerial.setPortName(device);
    // Reset before any setting is applied, so refusedSettings() describes only this open. Example:
    // a pseudo-terminal opens at 9600 8N1, then Data7 is refused and RsDataBits is set while the
    // open result stays 0.
    mRefused = 0;
    // Stored while closed: the settings the open itself applies.
    mSerial.setBaudRate(9600);
    mSerial.setDataBits(QSerialPort::Data8);
    mSerial.setParity(QSerialPort::NoParity);
    mSerial.setStopBits(QSerialPort::OneStop);
    mSerial.setFlowControl(QSerialPort::NoFlowControl);
    int code = 0;
    if (!mSerial.open(QIODevice::ReadWrite))
        code = systemErrorOf(mSerial.error());
    // Runs whether or not the open succeeded; after a failed open note() ignores every result
    // because the port is closed.
    applyLineSettings();
    if (code == 0) {
        // Settings the device refused leave an error behind that is not the open result.
        mSerial.clearError();
        // Taken after the open, so errors counted earlier are never reported; when the ioctl fails
        // mHasCounters is false and no line error is ever reported.
        snapshotCounters();
    }
    if (mEvents)
        mEvents->PortOpen(code);
}

void QtLinkPort::applyLineSettings() {
    note(RsSpeed, mSerial.setBaudRate(mWanted.baud));
    note(RsDataBits, mSerial.setDataBits(mWanted.dataBits));
    note(RsParity, mSerial.setParity(mWanted.parity));
    note(RsStopBits, mSerial.setStopBits(mWanted.stopBits));
}

// While closed a setting is only kept in mWanted for the next open. A refusal sets its bit and
// clears the error it left; a later success clears the bit again.
void QtLinkPort::note(int setting, bool applied) {
    if (!mSerial.isOpen())
        return;
    if (applied) {
        mRefused &= ~setting;
    } else {
        mRefused |= setting;
        mSerial.clearError();
    }
}

void QtLinkPort::discardInput() {
    // Qt's own read buffer and the device's input queue (tcflush TCIFLUSH).
    if (mSerial.isOpen())
        mSerial.clear(QSerialPort::Input);
}

bool QtLinkPort::isOpen() const {
    return mSerial.isOpen();
}

bool QtLinkPort::close() {
    if (!mSerial.isOpen())
        return true;
    // Discards both directions' buffers so nothing unsent or unread outlives the close.
    mSerial.clear();
    mSerial.close();
    // True when no error was recorded or the device is no longer open.
    return mSerial.error() == QSerialPort::NoError || !mSerial.isOpen();
}

void QtLinkPort::setBaudRate(int baud) {
    mWanted.baud = baud;
    note(RsSpeed, mSerial.setBaudRate(baud));
}

void QtLinkPort::setDataBits(int bits) {
    mWanted.dataBits = QSerialPort::DataBits(bits);
    note(RsDataBits, mSerial.setDataBits(mWanted.dataBits));
}

void QtLinkPort::setParity(Parity parity) {
    static constexpr QSerialPort::Parity kParity[] = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    // The table follows the order of LinkPort::Parity: None maps to NoParity, Space to
    // SpaceParity.
    mWanted.parity = kParity[int(parity)];
    note(RsParity, mSerial.setParity(mWanted.parity));
}

void QtLinkPort::setStopBits(StopBits stopBits) {
    static constexpr QSerialPort::StopBits kStop[] = {
        QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    mWanted.stopBits = kStop[int(stopBits)];
    note(RsStopBits, mSerial.setStopBits(mWanted.stopBits));
}

void QtLinkPort::setRts(bool on) {
    // RTS is not kept in mWanted, so it must be driven again after each open; the same holds for
    // DTR.
    if (mSerial.isOpen())
        note(RsRts, mSerial.setRequestToSend(on));
}

void QtLinkPort::setDtr(bool on) {
    if (mSerial.isOpen())
        note(RsDtr, mSerial.setDataTerminalReady(on));
}

bool QtLinkPort::sendByte(char byte) {
    if (!mSerial.isOpen() || mSerial.write(&byte, 1) != 1)
        return false;
    // flush() moves the byte from Qt's buffer to the kernel without processing reads (which
    // would re-enter the engine in the middle of a frame); tcdrain() then waits until the
    // transmitter is empty.
    for (int tries = 0; mSerial.bytesToWrite() > 0; ++tries) {
        // Gives up after more than a thousand passes, each sleeping 1 ms when flush() moved
        // nothing, so a stuck write fails instead of hanging.
        if (tries > 1000)
            return false;
        if (!mSerial.flush())
            QThread::msleep(1);
    }
    // ENOTTY means the handle is no terminal that can drain, which counts as sent.
    return ::tcdrain(int(mSerial.handle())) == 0 || errno == ENOTTY;
}

QByteArray QtLinkPort::read(int count) {
    return mSerial.read(count);
}

void QtLinkPort::onReadyRead() {
    // Errors are checked before data is announced, so an error counted with these bytes reaches
    // the engine first.
    checkLineErrors();
    if (mEvents && mSerial.bytesAvailable() > 0)
        mEvents->PortData(int(mSerial.bytesAvailable()));
}

void QtLinkPort::onError(QSerialPort::SerialPortError error) {
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:
    case QSerialPort::TimeoutError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
        // Open failures are reported as the open result; refused settings are no line error.
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::UnknownError:
    case QSerialPort::NotOpenError:
        break;
    }
    checkLineErrors();
    // Only resource and read errors become LeIoError; clearing the error lets a later one be
    // signalled again.
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        mSerial.clearError();
        if (mEvents)
            mEvents->PortErrorSignal(LeIoError);
    }
}

void QtLinkPort::snapshotCounters() {
    serial_icounter_struct icount{};
    mHasCounters = ::ioctl(int(mSerial.handle()), TIOCGICOUNT, &icount) == 0;
    if (mHasCounters)
        mCounters = {icount.frame, icount.overrun, icount.parity, icount.brk, icount.buf_overrun};
}

// A counter that rose since the last snapshot sets its bit. Example: frame 3 to 4 and parity 0 to
// 2 give LeFraming|LeParity, 0x000C. The snapshot is refreshed before reporting, so the same
// errors are not reported twice.
void QtLinkPort::checkLineErrors() {
    if (!mHasCounters || !mSerial.isOpen())
        return;
    serial_icounter_struct icount{};
    if (::ioctl(int(mSerial.handle()), TIOCGICOUNT, &icount) != 0)
        return;
    int mask = 0;
    if (icount.frame > mCounters.frame)
        mask |= LeFraming;
    if (icount.overrun > mCounters.overrun)
        mask |= LeOverrun;
    if (icount.parity > mCounters.parity)
        mask |= LeParity;
    if (icount.brk > mCounters.brk)
        mask |= LeBreak;
    if (icount.buf_overrun > mCounters.bufOverrun)
        mask |= LeRxOverflow;
    mCounters = {icount.frame, icount.overrun, icount.parity, icount.brk, icount.buf_overrun};
    if (mask && mEvents)
        mEvents->PortErrorSignal(mask);
}

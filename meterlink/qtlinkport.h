#pragma once

#include "meterlink/linkport.h"

#include <QObject>
#include <QSerialPort>

// The serial device of the driver on QSerialPort. Its notifications arrive on the host's main
// thread, where the engine runs. Line errors come from the kernel's error counters, which Qt does
// not report; a device without them (a pseudo-terminal) simply reports none. A pseudo-terminal
// cannot take 7 data bits, parity, RTS or DTR: those refusals are not line errors and do not stop
// anything; they are remembered for refusedSettings().
//
// QSerialPort applies every stored setting in one call while opening and fails the whole open
// when the device refuses one of them (a pseudo-terminal left raw with CLOCAL by another program
// refuses 7 data bits with even parity). So the device is opened with settings every device takes
// (9600 baud, 8 data bits, no parity, one stop bit) and the driver's settings are then applied one
// by one.
class QtLinkPort final : public QObject, public LinkPort {
    Q_OBJECT
public:
    QtLinkPort();
    ~QtLinkPort() override;

    void open(const QString &device) override;
    bool isOpen() const override;
    bool close() override;
    void setBaudRate(int baud) override;
    void setDataBits(int bits) override;
    void setParity(Parity parity) override;
    void setStopBits(StopBits stopBits) override;
    void setRts(bool on) override;
    void setDtr(bool on) override;
    bool sendByte(char byte) override;
    QByteArray read(int count) override;
    void discardInput() override;
    int refusedSettings() const override { return mRefused; }

    // The read interval time-out of the device settings (250 ms). Bytes are delivered as the
    // kernel hands them over, so it does not delay delivery.
    int readIntervalTimeout() const { return mReadIntervalTimeout; }

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void checkLineErrors();
    void snapshotCounters();
    static int systemErrorOf(QSerialPort::SerialPortError error);
    void applyLineSettings();
    void note(int setting, bool applied);

    QSerialPort mSerial;
    int mReadIntervalTimeout = 250;
    struct Counters {
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufOverrun = 0;
    } mCounters;
    bool mHasCounters = false;
    // The driver's line settings, kept here: QSerialPort's own are those last accepted.
    struct LineSettings {
        int baud = 300;
        QSerialPort::DataBits dataBits = QSerialPort::Data7;
        QSerialPort::Parity parity = QSerialPort::EvenParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    } mWanted;
    int mRefused = 0;
};

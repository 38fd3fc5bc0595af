#pragma once

#include "meterlink/linkport.h"

// A line that carries only 8 data bits without parity (many USB and network converters) under a
// driver that speaks 7 data bits with even parity: with the software parity on, the device runs
// 8N1 and this port adds the even-parity bit to every byte sent and checks and strips it on
// every byte received. A byte whose parity bit is wrong is a line error (0x0004), raised before
// the bytes are handed on, as the kernel's parity error would be. With it off, every call passes
// straight through. Wraps `line`, which must outlive it.
class SoftParityPort final : public LinkPort, private LinkPort::Events {
public:
    explicit SoftParityPort(LinkPort &line);
    ~SoftParityPort() override;

    // Switches the software parity; the device's data bits and parity follow at once (8N1 while
    // on, the driver's settings while off).
    void setSoftParity(bool on);
    bool softParity() const { return mOn; }
    // Received bytes whose parity bit was wrong since the port was opened.
    int parityErrors() const { return mParityErrors; }

    void open(const QString &device) override;
    bool isOpen() const override { return mLine.isOpen(); }
    bool close() override;
    void setBaudRate(int baud) override { mLine.setBaudRate(baud); }
    void setDataBits(int bits) override;
    void setParity(Parity parity) override;
    void setStopBits(StopBits stopBits) override { mLine.setStopBits(stopBits); }
    void setRts(bool on) override { mLine.setRts(on); }
    void setDtr(bool on) override { mLine.setDtr(on); }
    bool sendByte(char byte) override;
    QByteArray read(int count) override;
    void discardInput() override;
    int refusedSettings() const override { return mLine.refusedSettings(); }

    // The byte with bit 7 set so that the eight bits hold an even number of ones.
    static char withEvenParity(char byte);
    // True when the eight bits of `byte` hold an even number of ones.
    static bool evenParityOk(char byte);

private:
    void PortData(int count) override;
    void PortErrorSignal(int mask) override;
    void PortOpen(int errorCode) override;
    void applyFraming();

    LinkPort &mLine;
    bool mOn = false;
    int mDataBits = 7;
    Parity mParity = Parity::Even;
    QByteArray mReceived; // stripped bytes not yet read by the engine
    int mParityErrors = 0;
};

#pragma once

#include "meterlink/linkport.h"

// The driver's port: a serial device, or a network line when the device name is tcp://HOST:PORT.
// The choice is made at each open; every setting is passed to both, so each keeps the driver's
// settings for its next open. `serial` and `network` must outlive it.
class LineSelector final : public LinkPort, private LinkPort::Events {
public:
    LineSelector(LinkPort &serial, LinkPort &network);
    ~LineSelector() override;

    void open(const QString &device) override;
    bool isOpen() const override { return mActive->isOpen(); }
    bool close() override;
    void setBaudRate(int baud) override;
    void setDataBits(int bits) override;
    void setParity(Parity parity) override;
    void setStopBits(StopBits stopBits) override;
    void setRts(bool on) override { mActive->setRts(on); }
    void setDtr(bool on) override { mActive->setDtr(on); }
    bool sendByte(char byte) override { return mActive->sendByte(byte); }
    QByteArray read(int count) override { return mActive->read(count); }
    void discardInput() override { mActive->discardInput(); }
    int refusedSettings() const override { return mActive->refusedSettings(); }

private:
    void PortData(int count) override;
    void PortErrorSignal(int mask) override;
    void PortOpen(int errorCode) override;

    LinkPort &mSerial;
    LinkPort &mNetwork;
    LinkPort *mActive;
};

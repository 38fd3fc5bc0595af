#pragma once

#include <QByteArray>
#include <QString>

// What the session engine needs of the serial device. The Qt adapter (QtLinkPort) drives a real
// device; tests drive a scripted one. Settings are applied at once when open and remembered
// otherwise.
class LinkPort {
public:
    enum class Parity { None, Odd, Even, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    // Receives the device's events, on the host's main thread.
    class Events {
    public:
        virtual ~Events() = default;
        // `count` bytes are waiting in the input queue.
        virtual void PortData(int count) = 0;
        // A line error; `mask` holds the line-error bits of event 510.
        virtual void PortErrorSignal(int mask) = 0;
        // The open result: 0 success, else the system error code.
        virtual void PortOpen(int errorCode) = 0;
    };

    virtual ~LinkPort() = default;

    void setEvents(Events *events) { mEvents = events; }

    // Opens `device` exclusively and reports the result through Events::PortOpen before
    // returning. The open succeeds whenever the device can be opened: line settings the device
    // refuses (a pseudo-terminal takes no 7 data bits or parity) do not fail it, they are
    // remembered for refusedSettings().
    virtual void open(const QString &device) = 0;
    virtual bool isOpen() const = 0;
    // Closes the device; false on a failure while closing. No effect when closed.
    virtual bool close() = 0;

    virtual void setBaudRate(int baud) = 0;
    virtual void setDataBits(int bits) = 0;
    virtual void setParity(Parity parity) = 0;
    virtual void setStopBits(StopBits stopBits) = 0;
    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;

    // Sends one byte and waits until the transmitter is empty; false on any failure.
    virtual bool sendByte(char byte) = 0;
    // Reads up to `count` waiting bytes; fewer (or none) on failure.
    virtual QByteArray read(int count) = 0;
    // Discards the bytes waiting in the input queue (tcflush TCIFLUSH): left from an earlier
    // session, or line noise, they are no answer to what is sent next.
    virtual void discardInput() = 0;
    // The settings the open device refused since it was opened, as MeterlinkRefusedSetting bits
    // of meterlink.h; 0 when every setting took effect.
    virtual int refusedSettings() const { return 0; }

protected:
    Events *mEvents = nullptr;
};

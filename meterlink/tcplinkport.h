#pragma once

#include "meterlink/linkport.h"

#include <QObject>
#include <QTcpSocket>

// A meter line over the network: a transparent RS-485/Ethernet converter or a modem server at
// `tcp://HOST:PORT`. The same driver and exchange run over a QTcpSocket: the far converter's
// speed and framing are fixed (its own setting), so speed, data bits, parity, stop bits, RTS and
// DTR are remembered and otherwise ignored; a lost connection is a line error (0x0400).
class TcpLinkPort final : public QObject, public LinkPort {
    Q_OBJECT
public:
    // How long an open waits for the connection.
    static constexpr int kConnectTimeoutMs = 5000;

    TcpLinkPort();
    ~TcpLinkPort() override;

    // True for a device name of the form tcp://HOST:PORT (any letter case of "tcp://").
    static bool isTcpName(const QString &device);
    // HOST and PORT of a tcp:// name; false when the name has no host or no port 1..65535.
    static bool parseName(const QString &device, QString *host, quint16 *port);

    // Connects and reports through Events::PortOpen before returning: 0, or EINVAL (not a
    // tcp:// name), EHOSTUNREACH (the host name does not resolve), ECONNREFUSED, ETIMEDOUT or
    // EIO.
    void open(const QString &device) override;
    bool isOpen() const override;
    bool close() override;
    void setBaudRate(int) override {}
    void setDataBits(int) override {}
    void setParity(Parity) override {}
    void setStopBits(StopBits) override {}
    void setRts(bool) override {}
    void setDtr(bool) override {}
    bool sendByte(char byte) override;
    QByteArray read(int count) override;
    void discardInput() override;

private:
    void onReadyRead();
    void onLost();

    QTcpSocket mSocket;
    bool mOpen = false;
};

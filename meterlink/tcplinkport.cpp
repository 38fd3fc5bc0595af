#include "meterlink/tcplinkport.h"

#include "meterlink/meterlink.h"

#include <cerrno>

namespace {

const QString kScheme = QStringLiteral("tcp://");

// Maps the socket's failure onto the errno value that PortOpen reports; any other failure becomes
// EIO.
int systemErrorOf(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return EHOSTUNREACH;
    case QAbstractSocket::ConnectionRefusedError:
        return ECONNREFUSED;
    case QAbstractSocket::SocketTimeoutError:
        return ETIMEDOUT;
    default:
        return EIO;
    }
}

} // namespace

TcpLinkPort::TcpLinkPort() {
    connect(&mSocket, &QTcpSocket::readyRead, this, &TcpLinkPort::onReadyRead);
    connect(&mSocket, &QTcpSocket::disconnected, this, &TcpLinkPort::onLost);
}

TcpLinkPort::~TcpLinkPort() {
    // Signals are cut before abort so the disconnect handler cannot run on an object being
    // destroyed.
    mSocket.disconnect(this);
    mSocket.abort();
}

bool TcpLinkPort::isTcpName(const QString &device) {
    return device.startsWith(kScheme, Qt::CaseInsensitive);
}

bool TcpLinkPort::parseName(const QString &device, QString *host, quint16 *port) {
    if (!isTcpName(device))
        return false;
    const QString rest = device.mid(kScheme.size());
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint number = rest.mid(colon + 1).toUInt(&ok);
    if (!ok || number < 1 || number > 65535)
        return false;
    *host = rest.left(colon);
    // [::1]:PORT names an IPv6 address.
    if (host->startsWith(QLatin1Char('[')) && host->endsWith(QLatin1Char(']')))
        *host = host->mid(1, host->size() - 2);
    *port = quint16(number);
    return !host->isEmpty();
}

void TcpLinkPort::open(const QString &device) {
    // Closing first drops any earlier connection and clears mOpen, so onLost ignores a disconnect
    // raised by that abort.
    close();
    QString host;
    quint16 port = 0;
    int code = 0;
    if (!parseName(device, &host, &port)) {
        code = EINVAL;
    } else {
        mSocket.connectToHost(host, port);
        if (mSocket.waitForConnected(kConnectTimeoutMs)) {
            // Frames go out byte by byte; each must leave at once, not wait for more.
            mSocket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            mOpen = true;
        } else {
            code = systemErrorOf(mSocket.error());
            mSocket.abort();
        }
    }
    if (mEvents)
        mEvents->PortOpen(code);
}

bool TcpLinkPort::isOpen() const {
    return mOpen;
}

bool TcpLinkPort::close() {
    mOpen = false;
    mSocket.abort();
    return true;
}

bool TcpLinkPort::sendByte(char byte) {
    if (!mOpen || mSocket.write(&byte, 1) != 1)
        return false;
    mSocket.flush();
    // False when the connection dropped during the flush.
    return mSocket.state() == QAbstractSocket::ConnectedState;
}

QByteArray TcpLinkPort::read(int count) {
    return mSocket.read(count);
}

void TcpLinkPort::discardInput() {
    if (mOpen)
        mSocket.readAll();
}

void TcpLinkPort::onReadyRead() {
    if (mEvents && mSocket.bytesAvailable() > 0)
        mEvents->PortData(int(mSocket.bytesAvailable()));
}

void TcpLinkPort::onLost() {
    if (!mOpen)
        return;
    // The converter or the modem server went away: a line error, as an unplugged adapter is.
    mOpen = false;
    if (mEvents)
        mEvents->PortErrorSignal(LeIoError);
}

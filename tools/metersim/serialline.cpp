/*
 * Gives the simulator one byte line over three kinds of descriptor: a pseudo-terminal, a serial
 * device set to 7 data bits with even parity, or a loopback TCP listener that serves one host at a
 * time. mFd is the descriptor read and written; mListener and mOtherSide are kept only to be
 * closed. Reads and writes never block, and a vanished host or an empty read counts as no failure.
 * When mSoftParity is set, an even parity bit is added on write and stripped on read in software.
 */
#include "metersim/serialline.h"

#include <arpa/inet.h>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(const char *what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

// Speed indexes 0 to 9 map to 300 through 115200 baud, so index 5 gives 9600; any other index
// falls back to 300.
speed_t speedConstant(int speedIndex) {
    static const speed_t table[] = {B300,  B600,   B1200,  B2400,  B4800,
                                    B9600, B19200, B38400, B57600, B115200};
    return table[speedIndex < 0 || speedIndex > 9 ? 0 : speedIndex];
}

// cfmakeraw turns off echo and line editing, so bytes pass unchanged. sevenEven then sets 7 data
// bits, even parity, one stop bit, no hardware flow control, and ignores modem lines.
bool makeRaw(int fd, bool sevenEven, int speedIndex) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    if (sevenEven) {
        tio.c_cflag &= ~(CSIZE | PARODD | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS7 | PARENB | CLOCAL | CREAD;
    }
    cfsetispeed(&tio, speedConstant(speedIndex));
    cfsetospeed(&tio, speedConstant(speedIndex));
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Sets bit 7 when the low seven bits hold an odd number of ones, making the total even: 0x41 has
// two ones and stays 0x41, while 0x43 has three and becomes 0xC3.
char withEvenParity(char byte) {
    const unsigned low = static_cast<unsigned char>(byte) & 0x7F;
    return char(std::popcount(low) % 2 ? low | 0x80 : low);
}

// A byte with even parity loses bit 7; a byte with odd parity passes whole. So 0xC3 becomes 0x43,
// while 0xC1, with three ones, stays 0xC1.
char strippedParity(char byte) {
    const unsigned bits = static_cast<unsigned char>(byte);
    return std::popcount(bits) % 2 ? byte : char(bits & 0x7F);
}

} // namespace

SerialLine::~SerialLine() {
    close();
}

bool SerialLine::openPty(QString *error) {
    close();
    mFd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[256] = {};
    if (mFd < 0 || grantpt(mFd) != 0 || unlockpt(mFd) != 0 ||
        ptsname_r(mFd, name, sizeof name) != 0) {
        *error = systemError("pseudo-terminal");
        close();
        return false;
    }
    // The other side stays open for the life of the line, and both ends are set raw at index 0.
    mOtherSide = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mOtherSide < 0 || !makeRaw(mOtherSide, false, 0) || !makeRaw(mFd, false, 0)) {
        *error = systemError(name);
        close();
        return false;
    }
    mPath = QString::fromLocal8Bit(name);
    return true;
}

bool SerialLine::openDevice(const QString &path, QString *error) {
    close();
    const QByteArray name = path.toLocal8Bit();
    mFd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mFd < 0 || !makeRaw(mFd, true, 0)) {
        *error = systemError(name.constData());
        close();
        return false;
    }
    mPath = path;
    return true;
}

bool SerialLine::openTcp(quint16 port, QString *error) {
    close();
    // With port 0, bind picks a free port, and getsockname reads back the port given, so mPath
    // shows the real one. The backlog of 1 matches the one host served at a time.
    mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // The loopback interface only: a virtual meter is no service for the network.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (mListener < 0 || ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) ||
        ::bind(mListener, reinterpret_cast<sockaddr *>(&address), sizeof address) ||
        ::listen(mListener, 1) ||
        ::getsockname(mListener, reinterpret_cast<sockaddr *>(&address), &length)) {
        *error = systemError("tcp");
        close();
        return false;
    }
    mPath = QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(address.sin_port));
    return true;
}

// Called while no host is connected. No pending connection, or an interrupted call, counts as
// success so the caller keeps waiting. TCP_NODELAY sends short answers at once.
bool SerialLine::acceptHost() {
    mFd = ::accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (mFd >= 0) {
        const int yes = 1;
        ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    return mFd >= 0 || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

void SerialLine::close() {
    if (mListener >= 0)
        ::close(mListener);
    mListener = -1;
    if (mOtherSide >= 0)
        ::close(mOtherSide);
    if (mFd >= 0)
        ::close(mFd);
    mFd = mOtherSide = -1;
    mSpeed = 0;
    mPath.clear();
}

// The same index is a no-op. On a pseudo-terminal or TCP line, only the index is kept. tcdrain
// lets queued bytes leave at the old speed before the change.
bool SerialLine::setSpeed(int speedIndex) {
    if (speedIndex == mSpeed)
        return true;
    mSpeed = speedIndex;
    if (isPty() || isTcp())
        return true;
    tcdrain(mFd);
    termios tio{};
    if (tcgetattr(mFd, &tio) != 0)
        return false;
    cfsetispeed(&tio, speedConstant(speedIndex));
    cfsetospeed(&tio, speedConstant(speedIndex));
    return tcsetattr(mFd, TCSANOW, &tio) == 0;
}

bool SerialLine::readAvailable(QByteArray *out) {
    // While a TCP line waits for a host, a readable listener means a connection, so the read
    // becomes an accept.
    if (isTcp() && mFd < 0)
        return acceptHost();
    char chunk[4096];
    // Reads chunk after chunk until the descriptor has nothing left, appending all of them to out.
    for (;;) {
        const ssize_t n = ::read(mFd, chunk, sizeof chunk);
        if (n > 0) {
            for (ssize_t i = 0; i < n; ++i)
                out->append(mSoftParity ? strippedParity(chunk[i]) : chunk[i]);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A TCP host that closes or resets clears mFd, so the next call accepts a new host; bytes
        // already read stay in out.
        if (isTcp() && (n == 0 || errno == ECONNRESET)) {
            // The host went away: wait for the next one.
            ::close(mFd);
            mFd = -1;
            return true;
        }
        // Nothing waiting (EAGAIN), or a device that hung up (0): no failure of the meter.
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

qsizetype SerialLine::writeSome(QByteArrayView given) {
    // Nobody connected to a TCP line hears the answer: it is gone, as on an open wire.
    if (isTcp() && mFd < 0)
        return given.size();
    QByteArray parityBytes;
    if (mSoftParity) {
        for (char c : given)
            parityBytes.append(withEvenParity(c));
    }
    const QByteArrayView bytes = mSoftParity ? QByteArrayView(parityBytes) : given;
    qsizetype done = 0;
    // Writes until everything is sent or the descriptor would block, and returns the count done,
    // which may be short. It returns -1 only for other errors. MSG_NOSIGNAL turns a closed peer
    // into an error instead of SIGPIPE.
    while (done < bytes.size()) {
        const void *from = bytes.data() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t n =
            isTcp() ? ::send(mFd, from, size, MSG_NOSIGNAL) : ::write(mFd, from, size);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        break;
    }
    return done;
}

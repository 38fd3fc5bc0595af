#include "metersim/serialline.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError(const char *what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

speed_t speedConstant(int speedIndex) {
    static const speed_t table[] = {B300,  B600,   B1200,  B2400,  B4800,
                                    B9600, B19200, B38400, B57600, B115200};
    return table[speedIndex < 0 || speedIndex > 9 ? 0 : speedIndex];
}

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

void SerialLine::close() {
    if (mOtherSide >= 0)
        ::close(mOtherSide);
    if (mFd >= 0)
        ::close(mFd);
    mFd = mOtherSide = -1;
    mSpeed = 0;
    mPath.clear();
}

bool SerialLine::setSpeed(int speedIndex) {
    if (speedIndex == mSpeed)
        return true;
    mSpeed = speedIndex;
    if (isPty())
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
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(mFd, chunk, sizeof chunk);
        if (n > 0) {
            out->append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing waiting (EAGAIN), or a device that hung up (0): no failure of the meter.
        return n == 0 || errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

qsizetype SerialLine::writeSome(QByteArrayView bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(mFd, bytes.data() + done, size_t(bytes.size() - done));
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

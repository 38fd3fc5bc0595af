/*
 * Plays the meter's side of a pseudo-terminal. The constructor opens a non-blocking master, opens
 * the slave in raw mode, and watches the master for readable data. Each read appends the host's
 * bytes to mReceived. It then takes script steps in order while each step's expected bytes are
 * found, writing that step's answer back. send and leaveRawWithClocal act outside the script.
 */
#include "ptypeer.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer() {
    mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // If any of the three calls fails, the constructor returns early. mPath then stays empty, no
    // notifier is made, and onReadable never runs.
    if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
        return;
    mPath = QString::fromLocal8Bit(::ptsname(mMaster));
    mSlave = ::open(::ptsname(mMaster), O_RDWR | O_NOCTTY);
    termios raw{};
    if (mSlave >= 0 && ::tcgetattr(mSlave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(mSlave, TCSANOW, &raw);
    }
    mNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Read);
    connect(mNotifier.get(), &QSocketNotifier::activated, this, &PtyPeer::onReadable);
}

PtyPeer::~PtyPeer() {
    mNotifier.reset();
    if (mSlave >= 0)
        ::close(mSlave);
    if (mMaster >= 0)
        ::close(mMaster);
}

void PtyPeer::onReadable() {
    char buffer[4096];
    const ssize_t n = ::read(mMaster, buffer, sizeof buffer);
    if (n <= 0)
        return;
    mReceived.append(buffer, n);
    while (!mSteps.empty()) {
        // Steps are matched strictly in order. The first step's bytes must appear before the
        // second step is looked at, so a later step is never answered early.
        const qsizetype at = mReceived.indexOf(mSteps.front().expect);
        if (at < 0)
            return;
        // The removal reaches through the end of the match, so stray bytes before the expectation
        // go too. With received "xxAB" and expect "AB", nothing is left.
        mReceived.remove(0, at + mSteps.front().expect.size());
        const QByteArray answer = mSteps.front().answer;
        mSteps.erase(mSteps.begin());
        // An empty answer writes nothing, and matching goes on with the next step. A failed write
        // leaves the remaining steps for the next read.
        if (!answer.isEmpty() && ::write(mMaster, answer.constData(), size_t(answer.size())) < 0)
            return;
    }
}

bool PtyPeer::send(const QByteArray &bytes) {
    return ::write(mMaster, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

bool PtyPeer::leaveRawWithClocal() {
    termios tio{};
    if (mSlave < 0 || ::tcgetattr(mSlave, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag |= IGNPAR;
    return ::tcsetattr(mSlave, TCSANOW, &tio) == 0;
}

#pragma once

#include <QByteArray>
#include <QString>

// The virtual meter's end of the line: a new pseudo-terminal, a real serial device, or a TCP port
// on the loopback interface where it waits for one host at a time (a transparent RS-485/Ethernet
// converter or a modem server, as tcp://127.0.0.1:PORT); a host that goes away leaves it waiting
// for the next.
// For a pseudo-terminal the meter holds the master and also keeps the other side open, raw:
// without a holder of that side the master reports hang-up and fails reads with EIO while no
// host is attached, and a cooked line would turn CR LF into CR CR LF. A real device runs at
// 7 data bits, even parity, one stop bit, and really changes speed.
class SerialLine {
public:
    SerialLine() = default;
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;
    ~SerialLine();

    // False, with the reason in `error`, when the line cannot be opened.
    bool openPty(QString *error);
    bool openDevice(const QString &path, QString *error);
    // Listens on 127.0.0.1:`port` (0: any free port, see path()).
    bool openTcp(quint16 port, QString *error);
    void close();

    // The device a host opens (the pseudo-terminal's other side, or the device given).
    QString path() const { return mPath; }
    bool isPty() const { return mOtherSide >= 0; }
    bool isTcp() const { return mListener >= 0; }
    // The descriptor to wait on: the line, or for TCP the host's connection (the listener while
    // no host is connected).
    int fd() const { return mListener >= 0 && mFd < 0 ? mListener : mFd; }

    // The meter's half of the software parity (7E1 carried as 8N1): every byte sent gets the
    // even-parity bit in bit 7, every byte received is checked and stripped; a byte whose
    // parity is wrong keeps bit 7, so it never forms a frame.
    void setSoftParity(bool on) { mSoftParity = on; }

    // Waits until the bytes written have left, then sets the speed (a pseudo-terminal has none).
    bool setSpeed(int speedIndex);
    int speed() const { return mSpeed; }

    // Appends the bytes waiting; false when the line failed (not when nothing was there).
    bool readAvailable(QByteArray *out);
    // Writes as many of `bytes` as the line takes now, without waiting: the count written (0 when
    // the line is full), or -1 when the line failed.
    qsizetype writeSome(QByteArrayView bytes);

private:
    bool acceptHost();

    int mFd = -1;
    int mOtherSide = -1;
    int mListener = -1;
    bool mSoftParity = false;
    int mSpeed = 0;
    QString mPath;
};

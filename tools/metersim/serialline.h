#pragma once

#include <QByteArray>
#include <QString>

// The virtual meter's end of the line: a new pseudo-terminal, or a real serial device.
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
    void close();

    // The device a host opens (the pseudo-terminal's other side, or the device given).
    QString path() const { return mPath; }
    bool isPty() const { return mOtherSide >= 0; }
    int fd() const { return mFd; }

    // Waits until the bytes written have left, then sets the speed (a pseudo-terminal has none).
    bool setSpeed(int speedIndex);
    int speed() const { return mSpeed; }

    // Appends the bytes waiting; false when the line failed (not when nothing was there).
    bool readAvailable(QByteArray *out);
    // Writes as many of `bytes` as the line takes now, without waiting: the count written (0 when
    // the line is full), or -1 when the line failed.
    qsizetype writeSome(QByteArrayView bytes);

private:
    int mFd = -1;
    int mOtherSide = -1;
    int mSpeed = 0;
    QString mPath;
};

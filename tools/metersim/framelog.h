#pragma once

#include <functional>
#include <QByteArray>
#include <QList>
#include <QString>

// The virtual meter's frame log: every frame received, every answer sent (with the time its first
// byte leaves), every echo and every run of bytes the meter could not take as a frame. Keeps the
// newest entries (a long run cannot eat the memory) and hands each new one to an optional sink.
class FrameLog {
public:
    enum class Direction { Received, Sent, Echoed, Skipped };
    struct Entry {
        Direction direction;
        qint64 timeUs;
        QByteArray bytes;
        QString note;
    };
    using Sink = std::function<void(const Entry &)>;

    explicit FrameLog(qsizetype capacity = 2000) : mCapacity(capacity) {}

    void add(Direction direction, qint64 timeUs, QByteArray bytes, QString note = {});
    void setSink(Sink sink) { mSink = std::move(sink); }
    const QList<Entry> &entries() const { return mEntries; }
    void clear() { mEntries.clear(); }

    // Bytes with control characters named as the line monitor names them: "<SOH>R1<STX>...";
    // other bytes as Windows-1251 text.
    static QString readable(QByteArrayView bytes);
    // One log line: seconds since start, direction, readable bytes, note.
    static QString format(const Entry &entry);

private:
    qsizetype mCapacity;
    QList<Entry> mEntries;
    Sink mSink;
};

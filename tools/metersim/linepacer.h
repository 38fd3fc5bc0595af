#pragma once

#include <optional>
#include <QByteArray>
#include <QList>

// The meter's transmitter. Answers are queued with the speed they go out at and the earliest
// time they may start (the reaction time); they leave one after the other, never overlapping.
// With pacing on, each byte takes 10 bit times at its speed (7 data bits, parity, start and stop
// bit) and is handed to the line when its last bit would have arrived, so that exchanges on a
// pseudo-terminal take the time they take on a wire. Times are monotonic microseconds.
class LinePacer {
public:
    struct Chunk {
        QByteArray bytes;
        int speedIndex;
    };

    void setPacing(bool on) { mPacing = on; }
    bool pacing() const { return mPacing; }

    // Queues `bytes`; returns the time its first byte starts to leave.
    qint64 send(const QByteArray &bytes, int speedIndex, qint64 notBeforeUs);
    // Bytes due by `nowUs`, in order, one chunk per queued answer.
    QList<Chunk> take(qint64 nowUs);
    // When the next queued byte is due; nothing when the queue is empty.
    std::optional<qint64> nextDue() const;
    bool isIdle() const { return mQueue.isEmpty(); }

    // The speed index table of the line: 300 ... 38400, 57600, 115200 baud.
    static int baud(int speedIndex);
    static qint64 byteTimeUs(int speedIndex);

private:
    struct Item {
        QByteArray bytes;
        int speedIndex;
        qint64 startUs;
        qsizetype sent = 0;
    };
    qint64 dueOf(const Item &item, qsizetype byte) const;

    QList<Item> mQueue;
    qint64 mLineFreeUs = 0;
    bool mPacing = false;
};

/*
 * Schedules the meter's answers on a simulated line. send() queues each answer to start no earlier
 * than the end of the previous one, tracked in mLineFreeUs. take() hands out bytes whose time has
 * come, and nextDue() tells the caller when to call take() again.
 */
#include "metersim/linepacer.h"

#include <algorithm>

int LinePacer::baud(int speedIndex) {
    static const int table[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    // Indices out of range clamp to 300 or 115200 baud.
    return table[std::clamp(speedIndex, 0, 9)];
}

qint64 LinePacer::byteTimeUs(int speedIndex) {
    // Rounded integer division: at 9600 baud, (10000000 + 4800) / 9600 gives 1042 µs; at 300 baud
    // it gives 33333 µs.
    return (10 * 1000000LL + baud(speedIndex) / 2) / baud(speedIndex);
}

// Without pacing, every byte of an answer is due at its start.
qint64 LinePacer::dueOf(const Item &item, qsizetype byte) const {
    return mPacing ? item.startUs + (byte + 1) * byteTimeUs(item.speedIndex) : item.startUs;
}

qint64 LinePacer::send(const QByteArray &bytes, int speedIndex, qint64 notBeforeUs) {
    // An answer waits both for its reaction time and for the line to be free.
    const qint64 start = std::max(notBeforeUs, mLineFreeUs);
    // An empty answer is not queued and leaves the line-free time unchanged.
    if (bytes.isEmpty())
        return start;
    mQueue.append({bytes, speedIndex, start});
    mLineFreeUs = mPacing ? start + bytes.size() * byteTimeUs(speedIndex) : start;
    return start;
}

QList<LinePacer::Chunk> LinePacer::take(qint64 nowUs) {
    QList<Chunk> out;
    while (!mQueue.isEmpty()) {
        Item &item = mQueue.first();
        qsizetype end = item.sent;
        // Only the first queued answer can be part-sent; later ones wait behind it. For example, 3
        // bytes at 9600 baud from time 0, taken at 2100 µs, give bytes 0 and 1 (due at 1042 and
        // 2084); byte 2 is due at 3126.
        while (end < item.bytes.size() && dueOf(item, end) <= nowUs)
            ++end;
        if (end > item.sent)
            out.append({item.bytes.sliced(item.sent, end - item.sent), item.speedIndex});
        item.sent = end;
        if (end < item.bytes.size())
            break;
        mQueue.removeFirst();
    }
    return out;
}

std::optional<qint64> LinePacer::nextDue() const {
    if (mQueue.isEmpty())
        return std::nullopt;
    return dueOf(mQueue.first(), mQueue.first().sent);
}

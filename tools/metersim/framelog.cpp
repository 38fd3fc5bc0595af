/*
 * Keeps a bounded list of frame log entries and formats them as text lines. add() drops the oldest
 * entries to stay within capacity, then hands each new entry to the sink.
 */
#include "metersim/framelog.h"

#include "meterlink/iecframe.h"

void FrameLog::add(Direction direction, qint64 timeUs, QByteArray bytes, QString note) {
    // Removes just enough of the oldest entries that the size equals the capacity after the
    // append. For example, with capacity 2000 and 2000 entries, one is removed.
    if (mEntries.size() >= mCapacity)
        mEntries.remove(0, mEntries.size() - mCapacity + 1);
    mEntries.append({direction, timeUs, std::move(bytes), std::move(note)});
    if (mSink)
        mSink(mEntries.last());
}

QString FrameLog::readable(QByteArrayView bytes) {
    return iec::readable(bytes);
}

QString FrameLog::format(const Entry &entry) {
    static const char *const directions[] = {"RX  ", "TX  ", "ECHO", "SKIP"};
    // Shows seconds with six decimals in 11 characters, so 1234567 µs gives "   1.234567". The
    // direction labels follow the order of the enum.
    QString line = QStringLiteral("%1 %2 %3")
                       .arg(double(entry.timeUs) / 1e6, 11, 'f', 6)
                       .arg(QLatin1String(directions[int(entry.direction)]), readable(entry.bytes));
    if (!entry.note.isEmpty())
        line += QStringLiteral("  [%1]").arg(entry.note);
    return line;
}

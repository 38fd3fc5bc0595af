#include "metersim/framelog.h"

#include "common/cp1251.h"

void FrameLog::add(Direction direction, qint64 timeUs, QByteArray bytes, QString note) {
    if (mEntries.size() >= mCapacity)
        mEntries.remove(0, mEntries.size() - mCapacity + 1);
    mEntries.append({direction, timeUs, std::move(bytes), std::move(note)});
    if (mSink)
        mSink(mEntries.last());
}

QString FrameLog::readable(QByteArrayView bytes) {
    static const char *const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                          "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                          "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                          "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    QString out;
    QByteArray text;
    const auto flush = [&] {
        out += cp1251::decode(text);
        text.clear();
    };
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte != 127) {
            text.append(c);
            continue;
        }
        flush();
        out +=
            QLatin1Char('<') + QLatin1String(byte == 127 ? "DEL" : names[byte]) + QLatin1Char('>');
    }
    flush();
    return out;
}

QString FrameLog::format(const Entry &entry) {
    static const char *const directions[] = {"RX  ", "TX  ", "ECHO", "SKIP"};
    QString line = QStringLiteral("%1 %2 %3")
                       .arg(double(entry.timeUs) / 1e6, 11, 'f', 6)
                       .arg(QLatin1String(directions[int(entry.direction)]), readable(entry.bytes));
    if (!entry.note.isEmpty())
        line += QStringLiteral("  [%1]").arg(entry.note);
    return line;
}

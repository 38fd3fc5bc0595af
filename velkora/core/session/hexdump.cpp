/*
 * Builds the monitor detail view one row at a time. hexDump walks the bytes in steps of kRow, row
 * formats one slice and pads short rows so the columns line up, and hexByte gives each byte as
 * upper-case hexadecimal with a trailing blank.
 */
#include "velkora/core/session/hexdump.h"

#include "common/cp1251.h"

namespace {

constexpr int kRow = 16;

QString hexByte(unsigned char b) {
    return QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString row(QByteArrayView bytes, qsizetype offset) {
    QString line = QStringLiteral("%1\t").arg(offset, 4, 16, QLatin1Char('0')).toUpper();
    // count is the number of bytes left for this row: 20 bytes give 16 and then 4, so the hex loop
    // pads positions 4 to 15 with three blanks each.
    const qsizetype count = std::min<qsizetype>(kRow, bytes.size() - offset);
    for (int i = 0; i < kRow; ++i) {
        if (i == kRow / 2)
            line += i < count ? QStringLiteral("- ") : QStringLiteral("  ");
        line += i < count ? hexByte(static_cast<unsigned char>(bytes[offset + i]))
                          : QStringLiteral("   ");
    }
    line += QStringLiteral("    ");
    for (qsizetype i = 0; i < count; ++i) {
        const char b = bytes[offset + i];
        // Printable bytes are decoded through cp1251 one at a time, and control bytes show as ".".
        line += static_cast<unsigned char>(b) < 0x20 ? QStringLiteral(".")
                                                     : cp1251::decode(QByteArrayView(&b, 1));
    }
    return line + QStringLiteral("\r\n");
}

} // namespace

QString hexDump(QByteArrayView bytes, const std::function<void(qsizetype)> &progress) {
    QString text;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kRow) {
        text += row(bytes, offset);
        if (progress)
            progress(std::min<qsizetype>(offset + kRow, bytes.size()));
    }
    return text;
}

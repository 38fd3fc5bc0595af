/*
 * Computes and checks IEC mode C check codes, and renders line bytes as text for logs. checkOf is
 * the core of it. outgoingCheck finds where the covered bytes of an outgoing frame begin and hands
 * them to checkOf, and withCheck appends the result. incomingCheckOk recomputes the code over a
 * received frame and compares it with the frame's trailing bytes. crc16Arc serves only the Crc
 * variant, and controlName feeds readable.
 */
#include "meterlink/iecframe.h"

#include "common/cp1251.h"

namespace iec {

quint16 crc16Arc(QByteArrayView bytes) {
    quint16 crc = 0;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray checkOf(QByteArrayView covered, CheckCode code) {
    if (code == CheckCode::Bcc) {
        unsigned sum = 0;
        for (char c : covered)
            sum += static_cast<unsigned char>(c);
        // The sum wraps modulo 128. For example, "A" (0x41) plus "B" (0x42) is 0x83, which gives
        // 0x03.
        return QByteArray(1, char(sum & 0x7F));
    }
    if (code == CheckCode::Xor) {
        unsigned char x = 0;
        for (char c : covered)
            x ^= static_cast<unsigned char>(c);
        return QByteArray(1, char(x & 0x7F));
    }
    const quint16 crc = crc16Arc(covered);
    QByteArray out;
    // Low byte first, each byte masked to 7 bits: for example, 0xBB3D goes out as 0x3D then 0x3B.
    out.append(char(crc & 0x7F));
    out.append(char((crc >> 8) & 0x7F));
    return out;
}

QByteArray outgoingCheck(QByteArrayView frame, CheckCode code) {
    qsizetype start = -1;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        if (frame[i] == SOH || frame[i] == STX) {
            start = i;
            break;
        }
    }
    if (start < 0)
        return QByteArray(checkLength(code), '\0');
    // A lone SOH/STX at the very end covers from the second byte on.
    const qsizetype from = start == frame.size() - 1 ? 1 : start + 1;
    return checkOf(frame.sliced(qMin(from, frame.size())), code);
}

QByteArray withCheck(QByteArrayView frame, CheckCode code) {
    QByteArray out = frame.toByteArray();
    out.append(outgoingCheck(frame, code));
    return out;
}

bool incomingCheckOk(QByteArrayView frame, CheckCode code) {
    const int n = checkLength(code);
    // A frame too short to hold its first byte and the check bytes fails at once.
    if (frame.size() < 1 + n)
        return false;
    // Skips the leading SOH or STX and leaves off the trailing check bytes, so the covered part
    // ends with ETX.
    const QByteArrayView covered = frame.sliced(1, frame.size() - 1 - n);
    return checkOf(covered, code) == frame.last(n);
}

const char *controlName(unsigned char byte) {
    static const char *const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (byte < 32)
        return kNames[byte];
    // DEL is the only byte above 31 that has a name.
    return byte == 127 ? "DEL" : nullptr;
}

QString readable(QByteArrayView bytes) {
    QString out;
    QByteArray text;
    // Runs of plain bytes are collected and decoded in a single call; each control name first
    // flushes the run before it.
    const auto flush = [&] {
        out += cp1251::decode(text);
        text.clear();
    };
    for (char c : bytes) {
        const char *name = controlName(static_cast<unsigned char>(c));
        if (!name) {
            text.append(c);
            continue;
        }
        flush();
        out += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>');
    }
    flush();
    return out;
}

} // namespace iec

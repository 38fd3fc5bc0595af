#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// IEC 61107 (IEC 62056-21) mode C framing shared by both ends of the line: the meter link driver
// and the virtual meter. Plain functions over bytes; nothing here talks to a port.
namespace iec {

inline constexpr char SOH = 0x01;
inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char ACK = 0x06;
inline constexpr char NAK = 0x15;
inline constexpr char CR = 0x0D;
inline constexpr char LF = 0x0A;

// The check-code variants the meters speak: a one-byte arithmetic sum (the shipped meter types),
// a two-byte CRC-16/ARC, and the one-byte exclusive-or of IEC 62056-21 proper; each byte reduced
// to 7 bits for the 7E1 line.
enum class CheckCode { Bcc, Crc, Xor };

// Number of check bytes that follow ETX.
constexpr int checkLength(CheckCode code) {
    return code == CheckCode::Crc ? 2 : 1;
}

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR ("123456789" -> 0xBB3D).
quint16 crc16Arc(QByteArrayView bytes);

// Check bytes of the covered bytes as they go on the line.
QByteArray checkOf(QByteArrayView covered, CheckCode code);

// Check bytes for an outgoing frame. The covered bytes start after the frame's first SOH or STX
// and run to its end; a frame without SOH or STX has the check value 0; when that SOH or STX is
// the frame's last byte, the covered bytes start at the frame's second byte.
QByteArray outgoingCheck(QByteArrayView frame, CheckCode code);

// `frame` followed by its outgoing check bytes.
QByteArray withCheck(QByteArrayView frame, CheckCode code);

// True when a received frame (STX or SOH ... ETX, then the check bytes) carries the right check:
// the covered bytes are all bytes after the first up to the last byte before the check bytes.
bool incomingCheckOk(QByteArrayView frame, CheckCode code);

// The name of a control byte (0x00..0x1F and DEL) as line logs write it ("STX", "ACK"), or null
// for any other byte.
const char *controlName(unsigned char byte);

// Line bytes as text for logs and traces: control bytes by name in angle brackets (`<STX>`),
// everything else as Windows-1251 text.
QString readable(QByteArrayView bytes);

} // namespace iec

#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// Windows-1251, the code page of every data file and every text on the meter line. Decoding maps
// each byte to one character and back, so any byte sequence round-trips (the one byte without a
// Cyrillic meaning, 0x98, stands for itself).
namespace cp1251 {

QString decode(QByteArrayView bytes);

// The Windows-1251 bytes of `text`, or nothing when a character has no Windows-1251 form:
// such a character is an error to report, never a silent '?'.
std::optional<QByteArray> encode(QStringView text);

// For texts the system itself composes and knows to be encodable; an unencodable character
// becomes '?'.
QByteArray encodeOrReplace(QStringView text);

} // namespace cp1251

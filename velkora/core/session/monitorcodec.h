#pragma once

#include <QByteArray>
#include <QString>

// How the exchange monitor shows the bytes of the line. The monitor's font is the OEM terminal
// font: control bytes appear as its glyphs (SOH as a smiling face, STX as a filled one, ETX as a
// heart, ACK as a spade) and bytes from 0x80 as the OEM (code page 866) characters, so every byte
// of a frame is visible. CR LF is a line break, TAB a tab. The mapping is one to one, so the
// bytes of any part of the monitor text can be recovered (saving, the detail view).
namespace monitorcodec {

QString toDisplay(QByteArrayView bytes);
// The bytes of a monitor text; a line break gives CR LF.
QByteArray toBytes(QStringView text);

// The frame as the transmit line shows it: the first NUL byte becomes 0xFF, so that a check byte
// of 0 shows as a character of its own.
QByteArray transmitBytes(QByteArray frame);

} // namespace monitorcodec

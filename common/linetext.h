#pragma once

#include <QString>

// Texts that go onto the meter line as Windows-1251 bytes.
namespace linetext {

// The index of the first character of `text` that must not go onto the line: one whose
// Windows-1251 byte has a control character in its low seven bits (below 0x20, or 0x7F) — on a
// line of seven data bits 0x81 arrives as SOH, 0x83 as ETX and could end a frame early — or one
// without a Windows-1251 form. -1 when every character may go.
qsizetype firstControl(QStringView text);

} // namespace linetext

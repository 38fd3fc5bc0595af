#pragma once

#include "valfmt/formatcontext.h"

#include <optional>
#include <QStringList>

// The digits of one byte of a bit method: with `binary` the text itself; otherwise the binary
// digits of the decimal number the text holds, most significant first with `rtl`, least
// significant first without, at least two of them. Then padded with '0' to `count` digits, on the
// left with `rtl`, on the right without. Nothing when a decimal number is expected and the text
// is not one; meters never send negative numbers to these methods, so a negative one is refused.
std::optional<QString> digitString(const QString &text, bool binary, bool rtl, int count);

// Method 50: the first line split into bytes at SEPARATOR, each byte's bits or bit groups (MASK)
// written as lines that replace the list. False for an empty list or a byte that is not a
// number; the lines of the bytes before stay.
bool bitsToLines(const FormatContext &context, QStringList &lines);

// Method 55: each line's bits written as one line of texts joined by blanks. False for an empty
// list or a line that is not a number; the lines before it stay formatted.
bool bitsToOneLine(const FormatContext &context, QStringList &lines);

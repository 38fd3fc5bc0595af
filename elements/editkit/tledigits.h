#pragma once

#include <QString>

#include <optional>

// Numbers as the editing elements read and write them in parameter values.
namespace tledigits {

// A non-negative decimal number of one to nine digits and nothing else ("03", "12"); nothing for
// any other text (blanks, signs, letters, an empty text).
std::optional<int> decimal(QStringView text);

// `value` in decimal with at least `width` digits, zero-padded on the left ("7" → "07").
QString padded(int value, int width);

} // namespace tledigits

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The small languages of a masked edit element: the output mask (MaskValue), the character
// filter (CheckValue) and the number check of DigitValue. No widgets.
namespace editmask {

// The pieces of a mask or filter: its first character (the leading '%') dropped, the rest cut at
// every '%' ("%+%d2" gives "+" and "d2"). An empty text has no pieces.
QStringList pieces(const QString &mask);

// A mask applied to a text.
struct Masked {
    QString value;          // the outputs of the pieces, joined
    bool ok = true;         // every piece succeeded
    QStringList unreadable; // the `d` pieces whose number or digit count could not be read
};

// Applies the pieces of `mask` in order to a working copy of `text`:
//   "+"        '-' when the working text starts with '-', else '+'; then a leading sign is
//              removed from the working text (an empty working text gives '+')
//   "d"n "D"n  the working text as a decimal integer with at least n digits, zeros in front and
//              the sign of a negative number before them
//   other      nothing, and the mask fails
Masked apply(const QString &mask, const QString &text);

// Whether `text` passes the filter: a piece beginning with "ascii" (any letter case) admits only
// blanks, digits 0-9 and Latin letters; other pieces admit everything.
bool passesFilter(const QString &filter, const QString &text);

// `text` as a decimal number in the program's Russian convention: blanks around it, an optional
// sign, digits with an optional ',' fraction and an optional exponent ("-12", "12,5", "1e3").
// Nothing when it is not one.
std::optional<double> number(const QString &text);

} // namespace editmask

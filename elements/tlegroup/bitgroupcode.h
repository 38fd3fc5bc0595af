#pragma once

#include <QList>
#include <QString>

// The checked state of every item of every group, first group first.
using BitGroups = QList<QList<bool>>;

// How a bit group element packs its groups into one parameter value.
struct BitGroupFormat {
    bool flags = false;    // BoolCheck: one bit per item; false: the chosen item's index
    bool separate = false; // Grres: one number per group, joined by `separator`
    QString separator = QStringLiteral(",");
    bool binary = false;      // ResBool: binary digits instead of decimal numbers
    int bitCount = 2;         // BitCount: fewest digits per group
    bool leftToRight = false; // Trend ttLeftToRight: first group first; else last group first
    bool nullCheck = false;   // NullCheck: a choice group may have nothing chosen
};

// The parameter value of bit groups, and the groups of a value. Reading a value back is the exact
// inverse of writing it whenever the value determines the groups: always for flag groups, and
// for choice groups when each has an item chosen whose index fits in its digits.
namespace bitgroupcode {

// The value of `groups`. Each group gives its digits, padded with 0 on the left to `bitCount`:
// a flag group one per item with the first item rightmost; a choice group the index of its
// first checked item in binary, two digits at least, or no digits at all when nothing is checked.
// With `separate` each group's digits become a number and the numbers are joined; otherwise all
// digits are joined into one number. Either way the groups go first to last with `leftToRight`,
// last to first without.
QString encode(const BitGroups &groups, const BitGroupFormat &format);

// Sets the items of `groups` (their sizes stay) from `value`, the inverse of encode(). A number
// that is not one reads as 0; digits beyond what the groups hold are dropped from the left; a
// choice group whose digits name no item gets its first item.
void decode(const QString &value, const BitGroupFormat &format, BitGroups &groups);

// Binary digits, most significant first, of a decimal number of any length ("5" gives "101");
// "0" for a text that is not a decimal number.
QString binaryOf(QStringView decimal);

// The decimal number of binary digits of any length ("0011" gives "3", "" gives "0").
QString decimalOf(QStringView binary);

} // namespace bitgroupcode

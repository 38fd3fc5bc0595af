/*
 * Converts groups of boolean items to a digit string and back, working on binary digits. A flag
 * group gives one bit per item, with the last item as the most significant bit. A choice group
 * gives the index of its first true item in binary, at least two digits long. valueOrder puts the
 * groups in value order, reversed unless leftToRight. The groups are then either joined into one
 * number or kept as pieces divided by the separator, and each is converted to decimal unless
 * binary is set. binaryOf and decimalOf convert numbers of any length through lists of digits.
 */
#include "elements/tlegroup/bitgroupcode.h"

#include <QStringList>

#include <algorithm>

namespace bitgroupcode {
namespace {

// Items {T,F,T,T} as flags give "1101". A choice of item 5 gives "101", and a choice of item 1
// gives "01". A choice group with no true item gives an empty string, without padding.
QString groupDigits(const QList<bool> &items, const BitGroupFormat &format) {
    QString digits;
    if (format.flags) {
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            digits += items[i] ? u'1' : u'0';
    } else {
        const qsizetype chosen = items.indexOf(true);
        if (chosen < 0)
            return {};
        // rightJustified never truncates, so indexes of 4 or more keep all of their digits.
        digits = QString::number(chosen, 2).rightJustified(2, u'0');
    }
    return digits.rightJustified(format.bitCount, u'0');
}

// The digits a group always takes in a joined value.
int widthOf(const QList<bool> &items, const BitGroupFormat &format) {
    // Bit count 3 for a choice group gives width 3. Five flags with bit count 4 give width 5.
    return std::max(format.bitCount, format.flags ? int(items.size()) : 2);
}

// The groups in the order of the value.
QList<int> valueOrder(const BitGroups &groups, const BitGroupFormat &format) {
    QList<int> order;
    for (int i = 0; i < groups.size(); ++i)
        order.append(i);
    // When reversed, group 0 takes the last place in the value.
    if (!format.leftToRight)
        std::reverse(order.begin(), order.end());
    return order;
}

// Binary digits, most significant first, as a number; characters other than '1' count as 0.
qsizetype indexOf(QStringView digits) {
    qsizetype index = 0;
    for (const QChar digit : digits) {
        // The cap keeps the number from overflowing on long input. A result this large exceeds any
        // item count, so apply falls back to item 0.
        if (index > (1 << 20))
            return index; // beyond any list of items
        index = index * 2 + (digit == u'1');
    }
    return index;
}

void apply(QList<bool> &items, QStringView digits, const BitGroupFormat &format) {
    if (format.flags) {
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = i < digits.size() && digits[digits.size() - 1 - i] == u'1';
        return;
    }
    const qsizetype chosen = indexOf(digits);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = i == (chosen < items.size() ? chosen : 0);
}

void decodeSeparate(const QString &value, const BitGroupFormat &format, BitGroups &groups) {
    // With no separator, the whole value becomes one piece, which is decoded into the first group
    // in value order.
    const QStringList pieces =
        format.separator.isEmpty() ? QStringList{value} : value.split(format.separator);
    const QList<int> order = valueOrder(groups, format);
    // Pieces or groups beyond the shorter of the two are ignored, and the groups left over keep
    // their items.
    for (qsizetype k = 0; k < pieces.size() && k < order.size(); ++k) {
        QList<bool> &items = groups[order[k]];
        // Without nullCheck, an empty piece decodes as 0 and selects item 0.
        if (!format.flags && pieces[k].isEmpty() && format.nullCheck)
            items.fill(false);
        else
            apply(items, format.binary ? QString(pieces[k]) : binaryOf(pieces[k]), format);
    }
}

void decodeJoined(const QString &value, const BitGroupFormat &format, BitGroups &groups) {
    const QList<int> order = valueOrder(groups, format);
    qsizetype total = 0;
    for (int group : order)
        total += widthOf(groups[group], format);
    QString digits = format.binary ? value : binaryOf(value);
    // Only the last total digits are kept, and zeros are added on the left. With a total of 4,
    // "101" becomes "0101" and "110101" becomes "0101".
    digits = digits.right(total).rightJustified(total, u'0');
    qsizetype at = 0;
    for (int group : order) {
        const int width = widthOf(groups[group], format);
        // Slices are taken from the left in value order, so the first group in that order reads
        // the leftmost digits.
        apply(groups[group], QStringView(digits).mid(at, width), format);
        at += width;
    }
}

} // namespace

QString encode(const BitGroups &groups, const BitGroupFormat &format) {
    QStringList digits;
    for (int group : valueOrder(groups, format))
        digits.append(groupDigits(groups[group], format));
    if (!format.separate) {
        const QString joined = digits.join(QString());
        // The whole joined string is converted at once. "0110" becomes "6".
        return format.binary ? joined : decimalOf(joined);
    }
    for (QString &piece : digits)
        if (!format.binary && !piece.isEmpty())
            piece = decimalOf(piece);
    return digits.join(format.separator);
}

void decode(const QString &value, const BitGroupFormat &format, BitGroups &groups) {
    if (format.separate)
        decodeSeparate(value, format, groups);
    else
        decodeJoined(value, format, groups);
}

QString binaryOf(QStringView decimal) {
    if (decimal.isEmpty() || !std::all_of(decimal.begin(), decimal.end(),
                                          [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("0");
    QList<int> number;
    for (const QChar c : decimal)
        number.append(c.unicode() - u'0');
    QString bits;
    // Long division by two, one bit at a time, least significant first.
    while (!number.isEmpty()) {
        int carry = 0;
        QList<int> quotient;
        for (int digit : number) {
            const int current = carry * 10 + digit;
            // Leading zero digits of the quotient are skipped, so the number shrinks to an empty
            // list and the loop ends.
            if (!quotient.isEmpty() || current / 2)
                quotient.append(current / 2);
            carry = current % 2;
        }
        // For "6": 6 gives carry 0 and quotient 3; 3 gives carry 1 and quotient 1; 1 gives carry 1
        // and an empty quotient. The bits are "110".
        bits.prepend(carry ? u'1' : u'0');
        number = quotient;
    }
    const qsizetype first = bits.indexOf(u'1');
    // An input of zeros, such as "0" or "00", produces no '1' and returns "0".
    return first < 0 ? QStringLiteral("0") : bits.mid(first);
}

QString decimalOf(QStringView binary) {
    // Each bit doubles the decimal digits and adds the bit. "110" goes 1, 3, 6 and gives "6";
    // empty input gives "0".
    QList<int> digits{0}; // least significant first
    for (const QChar bit : binary) {
        int carry = bit == u'1';
        for (int &digit : digits) {
            const int current = digit * 2 + carry;
            digit = current % 10;
            carry = current / 10;
        }
        if (carry)
            digits.append(carry);
    }
    QString text;
    for (qsizetype i = digits.size() - 1; i >= 0; --i)
        text += QChar(u'0' + digits[i]);
    return text;
}

} // namespace bitgroupcode

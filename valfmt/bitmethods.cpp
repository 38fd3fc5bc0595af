/*
 * Turns a meter's bit-field values into text lines for the two bit methods. digitString() makes
 * one byte's digit string, either from the text itself or from a decimal number written in binary,
 * padded to COUNT. bitTexts() then looks up a text for each digit under a
 * B<byte>-<position>-<digit> key. With MASK, groupLines() instead cuts the digits into groups and
 * names each one. bitsToLines() does this for each SEPARATOR piece of the first line, and
 * bitsToOneLine() does it for each line, joining the texts.
 */
#include "valfmt/bitmethods.h"

#include <algorithm>

namespace {

// A configured text equal to this marker suppresses that bit's line, even for a set bit.
const QString kNothing = QStringLiteral("$$$");

bool isDigits(const QString &text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Accepts only digits after trimming, so a signed text such as "-5" is refused, and so is a number
// too large for 64 bits, because toULongLong fails on it.
std::optional<quint64> decimal(const QString &text) {
    const QString digits = text.trimmed();
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 10);
    if (!isDigits(digits) || !ok)
        return std::nullopt;
    return value;
}

// The keys common to both bit methods.
struct BitSettings {
    // When the keys are absent, the digits are taken as given, left to right, 8 of them.
    explicit BitSettings(const FormatContext &context)
        : binary(context.plainFlag(u"BINARY", true)), rtl(context.plainFlag(u"RTL", false)),
          count(context.plainInteger(u"COUNT", 8)) {}
    bool binary;
    bool rtl;
    int count;
};

// The text bit position `p` (from 1) of byte `byte` adds, if any.
std::optional<QString> bitText(const FormatContext &context, int byte, qsizetype p, QChar digit) {
    const QString key = QStringLiteral("B%1-%2-%3").arg(byte).arg(p).arg(digit);
    const QString text = context.text(key);
    if (text == kNothing)
        return std::nullopt;
    if (!text.isEmpty())
        return text;
    if (digit != QLatin1Char('1'))
        return std::nullopt;
    return QStringLiteral("Байт %1 бит %2 - установлен в 1").arg(byte).arg(8 - p);
}

QStringList bitTexts(const FormatContext &context, int byte, const QString &digits) {
    QStringList texts;
    // Walks from the last digit to the first, so for "10000001" the line for position 8 comes
    // first.
    for (qsizetype p = digits.size(); p >= 1; --p)
        if (const auto text = bitText(context, byte, p, digits[p - 1]))
            texts.append(*text);
    return texts;
}

QStringList groupLines(const FormatContext &context, const QString &mask, QString digits) {
    QStringList out;
    for (qsizetype i = 1; i <= mask.size(); ++i) {
        // Each mask digit is a group width taken from the front. With MASK "44" and "10100011",
        // group 1 is "1010" and group 2 is "0011"; if the digits run out, the group comes out
        // short or empty.
        const qsizetype width = mask[i - 1].digitValue();
        const QString group = digits.left(width);
        digits.remove(0, width);
        const QString label =
            context.plainText(QStringLiteral("M%1").arg(i), QStringLiteral("Группа %1").arg(i));
        // The text under S<group>_<digits>, or the digits themselves.
        const QString text = context.plainText(QStringLiteral("S%1_%2").arg(i).arg(group), group);
        out.append(label + QStringLiteral("  ") + text);
    }
    return out;
}

} // namespace

std::optional<QString> digitString(const QString &text, bool binary, bool rtl, int count) {
    QString digits = text;
    // For "5" the binary digits are "101". Without rtl they are reversed and padded on the right
    // to "10100000"; with rtl they are padded on the left to "00000101". "1" becomes "01".
    if (!binary) {
        const auto value = decimal(text);
        if (!value)
            return std::nullopt;
        digits = QString::number(*value, 2);
        if (digits.size() < 2)
            digits.prepend(QLatin1Char('0'));
        if (!rtl)
            std::reverse(digits.begin(), digits.end());
    }
    if (digits.size() < count)
        digits = rtl ? digits.rightJustified(count, QLatin1Char('0'))
                     : digits.leftJustified(count, QLatin1Char('0'));
    return digits;
}

bool bitsToLines(const FormatContext &context, QStringList &lines) {
    if (lines.isEmpty())
        return false;
    QString working = lines.first();
    lines.clear();
    const BitSettings settings(context);
    QString mask = context.plainText(u"MASK");
    if (!isDigits(mask))
        mask.clear();
    const QString separator = context.plainText(u"SEPARATOR");
    for (int byte = 0;; ++byte) {
        // With no SEPARATOR the whole line is one byte; with ";", "12;3" gives byte 0 "12" and
        // byte 1 "3", and the loop ends after the piece that holds no separator.
        const qsizetype at = separator.isEmpty() ? -1 : working.indexOf(separator);
        const QString piece = at < 0 ? working : working.left(at);
        const auto digits = digitString(piece, settings.binary, settings.rtl, settings.count);
        if (!digits)
            return false;
        lines +=
            mask.isEmpty() ? bitTexts(context, byte, *digits) : groupLines(context, mask, *digits);
        if (at < 0)
            return true;
        working = working.mid(at + separator.size());
    }
}

bool bitsToOneLine(const FormatContext &context, QStringList &lines) {
    if (lines.isEmpty())
        return false;
    const BitSettings settings(context);
    for (QString &line : lines) {
        const auto digits = digitString(line, settings.binary, settings.rtl, settings.count);
        if (!digits)
            return false;
        // The byte number is always 0 here, so every line is read through the B0- keys.
        line = bitTexts(context, 0, *digits).join(QLatin1Char(' '));
    }
    return true;
}

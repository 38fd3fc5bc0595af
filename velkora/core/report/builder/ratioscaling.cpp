/*
 * Multiplies meter values by transformer ratios in exact decimal arithmetic, without floating
 * point. transformerRatios reads the two ratios once from the answers, and scaledValue applies
 * them to values whose addresses the description marks. The decimal string is turned into a
 * 128-bit integer mantissa, multiplied, and the point is put back at the same number of decimals.
 */
#include "velkora/core/report/builder/ratioscaling.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using Wide = __int128;

// Digits enough for any meter value; more is not a number the meter sends. With the factor's
// bound the product stays far inside 128 bits.
constexpr qsizetype kMaxDigits = 18;
// The factor of scaledValue is the product of two qint64 ratios and can exceed this bound; such a
// factor gives nothing and the value is left unchanged.
constexpr Wide kLargestFactor = Wide(10000000000) * 10000000000; // 10^20

// Uses the first answer of the address. Text that is not an integer counts as 0, which
// transformerRatios treats like a missing value.
std::optional<qint64> firstValueAsInteger(const AnswerLines &answers, const QString &address) {
    const qsizetype index = answers.addresses.indexOf(address);
    if (index < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 value = answers.values.at(index).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString digitsOf(Wide value) {
    QString digits;
    // A do-while, so 0 still yields "0".
    do {
        digits.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value > 0);
    return digits;
}

std::optional<QString> multipliedBy(const QString &value, Wide factor) {
    static const QRegularExpression number(u"^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"_s);
    const QRegularExpressionMatch match = number.match(value);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    // Rejects a sign or a lone '.' without digits, and more than 18 digits in all; 18 digits stay
    // below 10^18, so the product stays below 10^38, inside the signed 128-bit range.
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()) ||
        whole.size() + fraction.size() > kMaxDigits)
        return std::nullopt;
    Wide mantissa = 0;
    for (QChar digit : whole + fraction)
        mantissa = mantissa * 10 + digit.digitValue();
    const Wide magnitude = factor < 0 ? -factor : factor;
    if (magnitude > kLargestFactor)
        return std::nullopt;
    // The sign is the exclusive-or of the value's sign and the factor's sign; a zero product is
    // printed without '-'.
    const bool negative = (match.captured(1) == u"-"_s) != (factor < 0);
    const Wide product = mantissa * magnitude;
    QString digits = digitsOf(product);
    if (!fraction.isEmpty()) {
        // Pads so that at least one digit stays before the point: "0.05" times 1 gives mantissa 5,
        // digits "5", padded to "005", then "0.05".
        if (digits.size() <= fraction.size())
            digits.prepend(QString(fraction.size() - digits.size() + 1, u'0'));
        digits.insert(digits.size() - fraction.size(), u'.');
    }
    return (negative && product != 0 ? u"-"_s : QString()) + digits;
}

} // namespace

TransformerRatios transformerRatios(const MeterDescription &description,
                                    const AnswerLines &answers) {
    TransformerRatios ratios;
    if (!description.hasSection(u"KTPAR") && !description.hasSection(u"KNPAR"))
        return ratios;
    const QString currentAddress = description.text(u"DATA", u"KTT");
    const QString voltageAddress = description.text(u"DATA", u"KTN");
    if (currentAddress.isEmpty() || voltageAddress.isEmpty())
        return ratios;
    const std::optional<qint64> current = firstValueAsInteger(answers, currentAddress);
    const std::optional<qint64> voltage = firstValueAsInteger(answers, voltageAddress);
    // A ratio is taken only if both are present and non-zero; otherwise both stay 1.
    if (current && voltage && *current != 0 && *voltage != 0)
        ratios = {*current, *voltage};
    return ratios;
}

std::optional<QString> multipliedDecimal(const QString &value, qint64 factor) {
    return multipliedBy(value, factor);
}

QString scaledValue(const QString &value, const QString &address,
                    const MeterDescription &description, const TransformerRatios &ratios) {
    const bool current = !description.text(u"KTPAR", address).isEmpty();
    const bool voltage = !description.text(u"KNPAR", address).isEmpty();
    if (!current && !voltage)
        return value;
    // An address marked in both sections is multiplied by both ratios: current 200 and voltage 100
    // give the factor 20000.
    const Wide factor = Wide(current ? ratios.current : 1) * Wide(voltage ? ratios.voltage : 1);
    return multipliedBy(value, factor).value_or(value);
}

#include "metersim/valuerules.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace valuerules {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// A decimal number with an optional sign.
std::optional<int> number(QByteArrayView text) {
    const bool signed_ = text.startsWith('+') || text.startsWith('-');
    const QByteArrayView digits = signed_ ? text.sliced(1) : text;
    if (!allDigits(digits) || digits.size() > 9)
        return std::nullopt;
    const int magnitude = digits.toByteArray().toInt();
    return text.startsWith('-') ? -magnitude : magnitude;
}

// Exactly `width` digits (any width when 0) between `low` and `high`.
bool digitsIn(QByteArrayView text, qsizetype width, int low, int high) {
    if (!allDigits(text) || (width > 0 && text.size() != width) || text.size() > 9)
        return false;
    const int value = text.toByteArray().toInt();
    return value >= low && value <= high;
}

bool textOf(QByteArrayView text, qsizetype shortest, qsizetype longest, bool latinOnly) {
    if (text.size() < shortest || text.size() > longest)
        return false;
    return !latinOnly || std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The same length as `sample`, digits where it has digits and its other characters unchanged.
bool sameShape(QByteArrayView text, QByteArrayView sample) {
    if (text.size() != sample.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isDigit(sample[i]) ? !isDigit(text[i]) : text[i] != sample[i])
            return false;
    return true;
}

// Fields of `text` split at `separator`, each of exactly two digits, checked by `fits`.
template <class Fits>
bool twoDigitFields(QByteArrayView text, char separator, qsizetype count, Fits fits) {
    const QList<QByteArray> fields = text.toByteArray().split(separator);
    if (fields.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i)
        if (fields[i].size() != 2 || !allDigits(fields[i]) || !fits(i, fields[i].toInt()))
            return false;
    return true;
}

QByteArrayView sampleOf(const ParamRow &row) {
    return row.values.isEmpty() ? QByteArrayView() : QByteArrayView(row.values.first());
}

bool clockCorrection(QByteArrayView value, QByteArrayView sample) {
    // "+0" on meters that correct by up to 9 s, "+00" on those that correct by up to 30 s.
    const qsizetype digits = std::max<qsizetype>(sample.size() - 1, 1);
    const std::optional<int> seconds = number(value);
    const bool signedShape =
        (value.startsWith('+') || value.startsWith('-')) && value.size() == digits + 1;
    return signedShape && seconds && std::abs(*seconds) <= (digits == 1 ? 9 : 30);
}

// The tariff codes of a schedule point: 0 (no tariff) and the four tariffs of the shipped types.
constexpr int HighestTariff = 4;

bool schedulePoint(QByteArrayView value) {
    // hh:mm, or hh:mm:t with the tariff in one or two digits.
    const QList<QByteArray> fields = value.toByteArray().split(':');
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    if (!digitsIn(fields[0], 2, 0, 23) || !digitsIn(fields[1], 2, 0, 59))
        return false;
    return fields.size() == 2 ||
           (fields[2].size() <= 2 && digitsIn(fields[2], 0, 0, HighestTariff));
}

// A day of the year: a day the month has (29 February too, as in a leap year).
bool dayOfYear(int day, int month) {
    return QDate(2000, month, day).isValid();
}

bool seasonProgram(QByteArrayView value, QByteArrayView sample) {
    // dd-mm and one schedule number per day type (00: none); 00-00 for a program that is not set.
    const qsizetype count = QByteArray(sample.toByteArray()).count('-') + 1;
    const QList<QByteArray> fields = value.toByteArray().split('-');
    const bool notSet = fields.size() > 2 && fields[0] == "00" && fields[1] == "00";
    return twoDigitFields(value, '-', count, [](qsizetype i, int v) { return i < 2 || v <= 36; }) &&
           (notSet || dayOfYear(fields[0].toInt(), fields[1].toInt()));
}

bool exceptionalDay(QByteArrayView value) {
    // dd.mm.gg: a day of the year and the schedule 01..36; 00.00.00 for an empty cell.
    if (value == "00.00.00")
        return true;
    const QList<QByteArray> fields = value.toByteArray().split('.');
    return twoDigitFields(value, '.', 3,
                          [](qsizetype i, int v) { return i < 2 || (v >= 1 && v <= 36); }) &&
           dayOfYear(fields[0].toInt(), fields[1].toInt());
}

// INDIC: frame time (4 bits), automatic frame change (1 bit), digits after the point (3 bits,
// 0..3).
bool displayMode(QByteArrayView value) {
    return value.size() <= 3 && digitsIn(value, 0, 0, 255) &&
           (value.toByteArray().toInt() & 7) <= 3;
}

bool commaNumbers(QByteArrayView value, qsizetype count, int high) {
    const QList<QByteArray> fields = value.toByteArray().split(',');
    return fields.size() == count &&
           std::all_of(fields.cbegin(), fields.cend(), [high](const QByteArray &f) {
               return f.size() <= 5 && digitsIn(f, 0, 0, high);
           });
}

} // namespace

bool accepts(const ParamTable &table, const ParamRow &row, QByteArrayView value) {
    const QByteArray &a = row.address;
    const QByteArrayView sample = sampleOf(row);
    if (a == "IDPAS")
        return textOf(value, 1, 16, true);
    if (a == "PASSW")
        return textOf(value, 1, 16, true);
    if (a == "CORTI")
        return clockCorrection(value, sample);
    if (a == "LENTM") {
        const std::optional<int> v = number(value);
        return v && value.size() <= 4 && *v >= -127 && *v <= 127;
    }
    if (a == "TRSUM")
        return digitsIn(value, 2, 0, 1);
    if (a == "MOSUM" || a == "MOWIN")
        return digitsIn(value, 2, 1, 12);
    if (a == "SPEED")
        return digitsIn(value, 2, 0, table.speed());
    if (a == "TAVER") {
        static const QList<int> kPeriods{1, 2, 3, 5, 10, 15, 20, 30, 60};
        return digitsIn(value, 2, 1, 60) && kPeriods.contains(value.toByteArray().toInt());
    }
    if (a == "FCCUR" || a == "FCVOL" || a == "CPU_A")
        return digitsIn(value, 4, 1, 9999);
    if (a == "CONST")
        return digitsIn(value, 5, 1, 99999);
    if (a == "LIMPK")
        return digitsIn(value, 4, 0, 9999);
    if (a == "REL_1" || a == "REL_2")
        return value.size() <= 2 && digitsIn(value, 0, 0, 11);
    if (a.startsWith("GROU"))
        return textOf(value, 0, 16, false);
    if (a == "INDIC")
        return displayMode(value);
    if (a == "CONDI" || a == "INMOD")
        return value.size() <= 3 && digitsIn(value, 0, 0, 255);
    if (a == "TELEM")
        return value.size() <= 5 && digitsIn(value, 0, 0, 65535);
    if (a == "HIDDE")
        return commaNumbers(value, sample.toByteArray().count(',') + 1, 65535);
    if (a.startsWith("GRF"))
        return schedulePoint(value);
    if (a == "SESON")
        return seasonProgram(value, sample);
    if (a == "EXDAY")
        return exceptionalDay(value);
    return sameShape(value, sample);
}

QByteArray kept(const ParamRow &row, QByteArrayView value) {
    // A schedule point's tariff code in the width of the meter's own points: the KX220M meters
    // keep one digit, the kx410 meters two, whatever width the host wrote.
    const QByteArray sample = sampleOf(row).toByteArray();
    const QByteArray text = value.toByteArray();
    if (!row.address.startsWith("GRF") || text.count(':') != 2 || sample.count(':') != 2)
        return text;
    const qsizetype colon = text.lastIndexOf(':');
    const qsizetype width = sample.size() - sample.lastIndexOf(':') - 1;
    return text.first(colon + 1) +
           QByteArray::number(text.mid(colon + 1).toInt()).rightJustified(width, '0');
}

} // namespace valuerules

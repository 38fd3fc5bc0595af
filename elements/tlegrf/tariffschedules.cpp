/*
 * Converts tariff schedules between the element's stored texts (times and codes joined by '@') and
 * the meter's parameter values and request lines. linesOf walks the schedules marked to send,
 * splits each text with rowsOf, checks every time with timeOf and shifts every code through
 * sentCode, and stops at the first bad piece. parse runs the other way. It groups incoming values
 * by schedule number, requires each group to hold exactly format.points values, and splits each
 * value with pointOf into an "hh:mm" time and a stored code. It replaces only the schedules that
 * received values. cleared builds the starting set, in which no schedule is sent.
 */
#include "elements/tlegrf/tariffschedules.h"

#include "elements/editkit/tledigits.h"

using namespace Qt::StringLiterals;

namespace tariffschedules {
namespace {

// Joins count copies of piece with '@', the separator rowsOf splits at; count 3 of "0" gives
// "0@0@0", and a count of 0 or less gives an empty string.
QString repeated(const QString &piece, int count) {
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces.append(piece);
    return pieces.join(u'@');
}

// The code sent for a stored code, or nothing when it names no tariff or cannot be written.
std::optional<int> sentCode(const QString &piece, const Format &format) {
    // The code must name a tariff (below tarifCount) and must not turn negative after the shift;
    // with incTarif 1 and five tariffs, stored 4 is sent as 5 and stored 5 is refused.
    const std::optional<int> code = tledigits::decimal(piece);
    if (!code || *code >= format.tarifCount || *code + format.incTarif < 0)
        return std::nullopt;
    return *code + format.incTarif;
}

// The stored code of a code read back, or nothing when it names no tariff.
std::optional<int> storedCode(QStringView piece, const Format &format) {
    // Takes incTarif off and keeps the result only inside 0 … tarifCount - 1; with incTarif 1 and
    // five tariffs, "05" becomes 4 and "00" is refused.
    const std::optional<int> code = tledigits::decimal(piece);
    if (!code || *code - format.incTarif < 0 || *code - format.incTarif >= format.tarifCount)
        return std::nullopt;
    return *code - format.incTarif;
}

// One value read back as a time and a stored code, or nothing when it is malformed.
std::optional<std::pair<QString, int>> pointOf(const QString &value, const Format &format) {
    // Without tariffs the whole value must be a time, so "06:30:00" is refused by timeOf, and the
    // stored code is always 0.
    if (!format.withTarif) {
        const std::optional<QTime> time = timeOf(value);
        return time ? std::optional(std::pair(time->toString(u"hh:mm"_s), 0)) : std::nullopt;
    }
    // The time ends at the second ':', the code follows it.
    const qsizetype first = value.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : value.indexOf(u':', first + 1);
    // A value with a single colon, such as "7:00", has no second ':' and so no code, and is
    // refused.
    if (second < 0)
        return std::nullopt;
    const std::optional<QTime> time = timeOf(QStringView(value).left(second));
    const std::optional<int> code = storedCode(QStringView(value).mid(second + 1), format);
    if (!time || !code)
        return std::nullopt;
    // The time is rewritten as "hh:mm", so "7:05:03" is stored as "07:05" with code 3.
    return std::pair(time->toString(u"hh:mm"_s), *code);
}

} // namespace

// A negative count gives no schedules; every point starts at "00:00" with code "0" and send false.
std::vector<TariffSchedule> cleared(int count, int points) {
    return std::vector<TariffSchedule>(
        std::max(0, count), {false, repeated(u"00:00"_s, points), repeated(u"0"_s, points)});
}

// Example: "06:00@07:00" with rows 3 gives "06:00", "07:00", "07:00", because once no '@' is found
// rest is left unchanged for the later rows; "a@" with rows 2 gives "a" and then empty.
QStringList rowsOf(const QString &text, int rows, const QString &empty) {
    QStringList result;
    QStringView rest(text);
    for (int row = 0; row < rows; ++row) {
        if (rest.isEmpty()) {
            result.append(empty);
            continue;
        }
        const qsizetype at = rest.indexOf(u'@');
        result.append((at < 0 ? rest : rest.left(at)).toString());
        if (at >= 0)
            rest = rest.mid(at + 1);
    }
    return result;
}

std::optional<QTime> timeOf(QStringView text) {
    const qsizetype colon = text.indexOf(u':');
    // The colon must sit at index 1 or 2 with exactly two characters after it, so "7:05" and
    // "07:05" pass, while "7", "123:00" and "06:30:00" fail before any digits are read.
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const std::optional<int> hours = tledigits::decimal(text.left(colon));
    const std::optional<int> minutes = tledigits::decimal(text.mid(colon + 1));
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return QTime(*hours, *minutes);
}

QString schedulePrefix(const QString &prefix, int number) {
    // An empty prefix gives at 0, so the result is just the padded number; for "GRF(", at is 3,
    // and the number goes between "GRF" and "(".
    const qsizetype at = std::max<qsizetype>(0, prefix.size() - 1);
    return prefix.left(at) + tledigits::padded(number, 2) + prefix.mid(at);
}

Lines linesOf(const std::vector<TariffSchedule> &schedules, const Format &format,
              const QString &prefix, const QString &suffix) {
    Lines result;
    for (std::size_t s = 0; s < schedules.size(); ++s) {
        // Unsent schedules are skipped but still count, so the numbers keep their index plus one
        // and may leave gaps.
        if (!schedules[s].send)
            continue;
        const QString head = schedulePrefix(prefix, int(s) + 1);
        const QStringList times = rowsOf(schedules[s].times, format.points, u"00:00"_s);
        const QStringList codes = rowsOf(schedules[s].codes, format.points, u"0"_s);
        for (int row = 0; row < format.points; ++row) {
            const std::optional<QTime> time = timeOf(times[row]);
            // The first bad time or code returns no lines at all, only the offending text.
            if (!time)
                return {{}, times[row]};
            QString line = head + time->toString(u"hh:mm"_s);
            if (format.withTarif) {
                const std::optional<int> code = sentCode(codes[row], format);
                if (!code)
                    return {{}, codes[row]};
                // Codes go out with at least two digits, so 2 becomes "02".
                line += u':' + tledigits::padded(*code, 2);
            }
            result.lines.append(line + suffix);
        }
    }
    return result;
}

int numberOf(QStringView address) {
    qsizetype start = address.size();
    // Scans back over trailing digits: for "GRF07", start stops at 3, and an address ending in no
    // digit gives the fallback 0.
    while (start > 0 && address[start - 1].isDigit())
        --start;
    return tledigits::decimal(address.mid(start)).value_or(0);
}

// schedules is taken by value, so a refusal returns an empty vector and leaves the caller's copy
// as it was.
Parsed parse(const QStringList &values, const QList<int> &numbers, const Format &format,
             std::vector<TariffSchedule> schedules) {
    const int count = int(schedules.size());
    // The values of each schedule, in the order they came.
    std::vector<QStringList> given(schedules.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Without numbers, value i belongs to schedule i / points + 1, so with 8 points value 11
        // goes to schedule 2; std::max keeps a zero point count from dividing by zero.
        // QList::value gives 0 past the end of numbers, and 0 is refused as naming no schedule.
        const int number =
            numbers.isEmpty() ? int(i / std::max(1, format.points)) + 1 : numbers.value(i);
        if (number < 1 || number > count)
            return {{}, u"график "_s + QString::number(number)};
        given[number - 1].append(values[i]);
    }
    for (int s = 0; s < count; ++s) {
        const QStringList &points = given[s];
        if (points.isEmpty())
            continue;
        // The count is checked only after all values are grouped, schedule by schedule in number
        // order, so the lowest-numbered mismatching schedule is the one reported.
        if (points.size() != format.points)
            return {
                {},
                u"график %1: значений %2 из %3"_s.arg(s + 1).arg(points.size()).arg(format.points)};
        QStringList times;
        QStringList codes;
        for (const QString &value : points) {
            const auto point = pointOf(value, format);
            if (!point)
                return {{}, value};
            times.append(point->first);
            codes.append(QString::number(point->second));
        }
        // Codes are stored as plain decimals (3, not "03"), and the schedule is marked to send.
        schedules[s] = {true, times.join(u'@'), codes.join(u'@')};
    }
    return {std::move(schedules), std::nullopt};
}

} // namespace tariffschedules

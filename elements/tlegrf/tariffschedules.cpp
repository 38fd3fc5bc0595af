#include "elements/tlegrf/tariffschedules.h"

#include "elements/editkit/tledigits.h"

using namespace Qt::StringLiterals;

namespace tariffschedules {
namespace {

QString repeated(const QString &piece, int count) {
    QStringList pieces;
    for (int i = 0; i < count; ++i)
        pieces.append(piece);
    return pieces.join(u'@');
}

// The code sent for a stored code, or nothing when it names no tariff or cannot be written.
std::optional<int> sentCode(const QString &piece, const Format &format) {
    const std::optional<int> code = tledigits::decimal(piece);
    if (!code || *code >= format.tarifCount || *code + format.incTarif < 0)
        return std::nullopt;
    return *code + format.incTarif;
}

// The stored code of a code read back, or nothing when it names no tariff.
std::optional<int> storedCode(QStringView piece, const Format &format) {
    const std::optional<int> code = tledigits::decimal(piece);
    if (!code || *code - format.incTarif < 0 || *code - format.incTarif >= format.tarifCount)
        return std::nullopt;
    return *code - format.incTarif;
}

// One value read back as a time and a stored code, or nothing when it is malformed.
std::optional<std::pair<QString, int>> pointOf(const QString &value, const Format &format) {
    if (!format.withTarif) {
        const std::optional<QTime> time = timeOf(value);
        return time ? std::optional(std::pair(time->toString(u"hh:mm"_s), 0)) : std::nullopt;
    }
    // The time ends at the second ':', the code follows it.
    const qsizetype first = value.indexOf(u':');
    const qsizetype second = first < 0 ? -1 : value.indexOf(u':', first + 1);
    if (second < 0)
        return std::nullopt;
    const std::optional<QTime> time = timeOf(QStringView(value).left(second));
    const std::optional<int> code = storedCode(QStringView(value).mid(second + 1), format);
    if (!time || !code)
        return std::nullopt;
    return std::pair(time->toString(u"hh:mm"_s), *code);
}

} // namespace

std::vector<TariffSchedule> cleared(int count, int points) {
    return std::vector<TariffSchedule>(
        std::max(0, count), {true, repeated(u"00:00"_s, points), repeated(u"0"_s, points)});
}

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
    if (colon < 1 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const std::optional<int> hours = tledigits::decimal(text.left(colon));
    const std::optional<int> minutes = tledigits::decimal(text.mid(colon + 1));
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return QTime(*hours, *minutes);
}

QString schedulePrefix(const QString &prefix, int number) {
    const qsizetype at = std::max<qsizetype>(0, prefix.size() - 1);
    return prefix.left(at) + tledigits::padded(number, 2) + prefix.mid(at);
}

Lines linesOf(const std::vector<TariffSchedule> &schedules, const Format &format,
              const QString &prefix, const QString &suffix, bool everySchedule) {
    Lines result;
    for (std::size_t s = 0; s < schedules.size(); ++s) {
        if (!schedules[s].send && !everySchedule)
            continue;
        const QString head = schedulePrefix(prefix, int(s) + 1);
        const QStringList times = rowsOf(schedules[s].times, format.points, u"00:00"_s);
        const QStringList codes = rowsOf(schedules[s].codes, format.points, u"0"_s);
        for (int row = 0; row < format.points; ++row) {
            const std::optional<QTime> time = timeOf(times[row]);
            if (!time)
                return {{}, times[row]};
            QString line = head + time->toString(u"hh:mm"_s);
            if (format.withTarif) {
                const std::optional<int> code = sentCode(codes[row], format);
                if (!code)
                    return {{}, codes[row]};
                line += u':' + tledigits::padded(*code, 2);
            }
            result.lines.append(line + suffix);
        }
    }
    return result;
}

Parsed parse(const QStringList &values, const Format &format, int count) {
    if (values.isEmpty())
        return {cleared(count, format.points), std::nullopt};
    if (values.size() < qsizetype(count) * format.points)
        return {{}, QString()};
    Parsed result{std::vector<TariffSchedule>(std::max(0, count)), std::nullopt};
    for (int s = 0; s < count; ++s) {
        QStringList times;
        QStringList codes;
        for (int row = 0; row < format.points; ++row) {
            const QString &value = values[qsizetype(s) * format.points + row];
            const auto point = pointOf(value, format);
            if (!point)
                return {{}, value};
            times.append(point->first);
            codes.append(QString::number(point->second));
        }
        result.schedules[s] = {true, times.join(u'@'), codes.join(u'@')};
    }
    return result;
}

} // namespace tariffschedules

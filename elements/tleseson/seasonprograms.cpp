/*
 * Converts between SESON values and SeasonProgram records. parse sends each value through
 * programOf, which splits it at its first two '-' into day, month and schedule text. programOf
 * checks the date with startDate and the schedules with wellFormed. parse stops at the first
 * refused value. valueOf goes the other way, writing the date as "dd-MM" and filling an empty
 * schedule with noSchedules. scheduleOf and withSchedule read and change the two-digit field of
 * one day type at offset 3·row.
 */
#include "elements/tleseson/seasonprograms.h"

#include "common/rudatetime.h"
#include "elements/editkit/tledigits.h"

#include <variant>

using namespace Qt::StringLiterals;

namespace seasonprograms {
namespace {

// A year with 29 February, for start dates written without a year.
constexpr int kLeapYear = 2000;

// One value as a program, or the message that refuses it.
std::variant<SeasonProgram, QString> programOf(const QString &value, int rows, int columns) {
    const qsizetype first = value.indexOf(u'-');
    // Without a first '-', second stays -1 and the value is refused as a bad structure.
    const qsizetype second = first < 0 ? -1 : value.indexOf(u'-', first + 1);
    if (second < 0)
        return kBadStructure;
    const QString day = value.left(first);
    const QString month = value.mid(first + 1, second - first - 1);
    SeasonProgram program{{}, value.mid(second + 1)};
    // Zero day and month mean no date. Anything unreadable is not 0 and goes on to startDate, e.g.
    // "1a-04" gives the message with "1a.04".
    if (tledigits::decimal(day) != 0 || tledigits::decimal(month) != 0) {
        const std::optional<QDate> date = startDate(QString(day + u'.' + month));
        if (!date)
            return kBadDate + day + u'.' + month;
        // Short dates are written in full, so "1-4-…" keeps the date "01.04".
        program.date = date->toString(u"dd.MM"_s);
    }
    // An empty schedule is kept empty, and valueOf later sends it as all "00".
    if (!program.schedule.isEmpty() && !wellFormed(program.schedule, rows, columns))
        return kBadStructure;
    return program;
}

} // namespace

std::optional<QDate> startDate(QStringView text) {
    // A date without a year is parsed in a leap year so "29.02" is accepted.
    if (text.count(u'.') == 1)
        return rudatetime::parseDate(text.toString() + u'.' + QString::number(kLeapYear));
    return rudatetime::parseDate(text);
}

QString noSchedules(int rows) {
    // Example: rows 3 gives "00-00-00"; rows 0 or negative give an empty text.
    return QStringList(qMax(0, rows), u"00"_s).join(u'-');
}

bool wellFormed(const QString &schedule, int rows, int columns) {
    const QStringList numbers = schedule.split(u'-');
    if (numbers.size() != rows)
        return false;
    for (const QString &number : numbers) {
        const std::optional<int> value = tledigits::decimal(number);
        // Each number must be exactly two digits and at most columns; with columns 36, "37" and
        // "1" are refused.
        if (number.size() != 2 || !value || *value > columns)
            return false;
    }
    return true;
}

int scheduleOf(const QString &schedule, int row) {
    // The field of row r starts at 3·r, e.g. row 2 reads characters 6 and 7; out of range or
    // unreadable gives 0.
    return tledigits::decimal(QStringView(schedule).mid(3 * row, 2)).value_or(0);
}

QString withSchedule(const QString &schedule, int rows, int row, int number) {
    QString result = schedule.isEmpty() ? noSchedules(rows) : schedule;
    // A row outside the text, or negative, leaves the schedule unchanged.
    if (row >= 0 && 3 * row + 2 <= result.size())
        result.replace(3 * row, 2, tledigits::padded(number, 2));
    return result;
}

std::optional<QString> valueOf(const SeasonProgram &program, int rows) {
    QString date = u"00-00"_s;
    if (!program.date.isEmpty()) {
        const std::optional<QDate> start = startDate(program.date);
        if (!start)
            return std::nullopt;
        date = start->toString(u"dd-MM"_s);
    }
    // Example: date "1.4", rows 7 and an empty schedule give "01-04-00-00-00-00-00-00-00".
    return date + u'-' + (program.schedule.isEmpty() ? noSchedules(rows) : program.schedule);
}

Parsed parse(const QStringList &values, int count, int rows, int columns) {
    Parsed result;
    // Values beyond count are ignored here and not removed from the list.
    for (qsizetype i = 0; i < values.size() && i < count; ++i) {
        auto program = programOf(values[i], rows, columns);
        if (const QString *error = std::get_if<QString>(&program))
            return {{}, *error};
        result.programs.push_back(std::get<SeasonProgram>(program));
        // Every parsed program is marked set, so it is sent back even when it is all zeros.
        result.programs.back().set = true;
    }
    return result;
}

} // namespace seasonprograms

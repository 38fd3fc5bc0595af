#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// One tariff schedule as the tariff schedule element keeps it.
struct TariffSchedule {
    bool send = true; // the schedule goes to the meter
    QString times;    // the switching times "hh:mm", joined by '@'
    QString codes;    // the tariff codes (indexes of the tariff names), joined by '@'
};

// The values of the meter's schedule parameters GRF01 … and the element's schedule texts.
namespace tariffschedules {

// How a schedule's points are written: RowCnt, AddTarif, IncTarif and the number of tariffs.
struct Format {
    int points = 8;
    bool withTarif = true;
    int incTarif = 0;
    int tarifCount = 1; // codes 0 … tarifCount - 1 name a tariff
};

// `count` schedules of `points` points at 00:00 with code 0, each to be sent.
std::vector<TariffSchedule> cleared(int count, int points);

// The `rows` pieces of a schedule text: split at '@' row by row; once no '@' remains the rest
// stands for every further row, and `empty` for a row when nothing remains at all.
QStringList rowsOf(const QString &text, int rows, const QString &empty);

// A switching time "h:mm" or "hh:mm" of one day; nothing for any other text ("25:00", "7",
// "06:30:00").
std::optional<QTime> timeOf(QStringView text);

// The request prefix of schedule `number` (from 1): the number, two digits at least, inserted
// before the last character of `prefix` ("GRF(" gives "GRF07(").
QString schedulePrefix(const QString &prefix, int number);

struct Lines {
    QStringList lines;
    std::optional<QString> badPiece; // set when a time or code cannot be sent; lines is empty
};

// The request lines of the schedules to send (all of them with `everySchedule`), one per point:
// schedule prefix + "hh:mm" + (with tariffs) ":" + code + IncTarif in two digits at least +
// suffix. Nothing but the first bad piece when any time or code cannot be sent.
Lines linesOf(const std::vector<TariffSchedule> &schedules, const Format &format,
              const QString &prefix, const QString &suffix, bool everySchedule);

struct Parsed {
    std::vector<TariffSchedule> schedules;
    std::optional<QString> badValue; // set when the values are refused; schedules is empty
};

// `count` schedules from the values of GRF01, GRF02, … in order ("06:30:03" each; "06:30"
// without tariffs), each to be sent; codes read back have IncTarif taken off. No values give
// cleared schedules. Refused (badValue: the first malformed value, or an empty text when the
// values do not cover every point) when fewer than count × points values come, or a value is
// not a time and a code of a tariff.
Parsed parse(const QStringList &values, const Format &format, int count);

} // namespace tariffschedules

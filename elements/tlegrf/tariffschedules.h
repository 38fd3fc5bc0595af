#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// One tariff schedule as the tariff schedule element keeps it.
struct TariffSchedule {
    bool send = false; // the schedule goes to the meter: the user set, loaded or chose it
    QString times;     // the switching times "hh:mm", joined by '@'
    QString codes;     // the tariff codes (indexes of the tariff names), joined by '@'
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

// `count` schedules of `points` points at 00:00 with code 0, none to be sent: a schedule nobody
// set must not overwrite what the meter holds.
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

// The request lines of the schedules to send, one per point: schedule prefix + "hh:mm" + (with
// tariffs) ":" + code + IncTarif in two digits at least + suffix. Nothing but the first bad piece
// when any time or code cannot be sent.
Lines linesOf(const std::vector<TariffSchedule> &schedules, const Format &format,
              const QString &prefix, const QString &suffix);

struct Parsed {
    std::vector<TariffSchedule> schedules;
    std::optional<QString> badValue; // set when the values are refused; schedules is empty
};

// `schedules` with the values of their parameters put in ("06:30:03" each; "06:30" without
// tariffs; codes read back have IncTarif taken off). `numbers` holds the schedule number (from 1)
// of each value; empty, the values are GRF01, GRF02, … in order, `points` each. Every schedule
// that gets values gets all its points and is to be sent; the others stay as they were.
// Refused (badValue: the first malformed value, or which schedule got how many values) when a
// schedule gets fewer or more values than it has points, a number names no schedule, or a value
// is not a time and a code of a tariff.
Parsed parse(const QStringList &values, const QList<int> &numbers, const Format &format,
             std::vector<TariffSchedule> schedules);

// The schedule number at the end of a parameter address ("GRF07" gives 7); 0 when it ends in no
// number.
int numberOf(QStringView address);

} // namespace tariffschedules

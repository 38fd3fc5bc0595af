#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One season program as the season program element keeps it.
struct SeasonProgram {
    QString date;     // start date "dd.mm"; empty: not set
    QString schedule; // one two-digit schedule number per day type, joined by '-'; empty: all 00
    bool set = false; // the user set, cleared or loaded it: it goes to the meter
};

// The values of the meter's parameter SESON ("01-04-01-01-02-02-02-02-01": start day, month and
// the schedule of each day type) and the element's program texts.
namespace seasonprograms {

// The element's own texts.
inline const QString kBadDate = QStringLiteral("Неверный формат даты!\r\n");
inline const QString kBadStructure = QStringLiteral("Ошибка структуры данных!");

// A start date typed as day and month ("1.4", "31.12", also with a year "1.4.2025"): a day of
// the year, 29 February included; nothing for anything else ("31.02", "1-4").
std::optional<QDate> startDate(QStringView text);

// The schedule text of a program without schedules: `rows` times "00" joined by '-'.
QString noSchedules(int rows);

// Whether `schedule` is `rows` two-digit numbers 00 … `columns` joined by '-'.
bool wellFormed(const QString &schedule, int rows, int columns);

// The schedule number of day type `row` (from 0) in a well-formed schedule text; 0 otherwise.
int scheduleOf(const QString &schedule, int row);

// `schedule` (all 00 when empty) with day type `row` set to `number`.
QString withSchedule(const QString &schedule, int rows, int row, int number);

// The value of a program: "dd-mm" ("00-00" when not set) + "-" + its schedule text (all 00 when
// empty). Nothing when the date is not a start date.
std::optional<QString> valueOf(const SeasonProgram &program, int rows);

struct Parsed {
    std::vector<SeasonProgram> programs; // one per value, up to `count`
    std::optional<QString> error;        // the message when a value is refused
};

// The programs of `values`, one per value for at most `count` values: "00-00" gives no date.
// Refused with "Неверный формат даты!\r\n" + the date ("31.02") when a date does not exist, and
// with "Ошибка структуры данных!" when a value has fewer than two '-' or its schedules are not
// `rows` numbers 00 … `columns`.
Parsed parse(const QStringList &values, int count, int rows, int columns);

} // namespace seasonprograms

#pragma once

#include <optional>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The program's regional conventions for dates and times. They are fixed (Russian), whatever the
// machine's locale, so that reports, value formatting and tests read and write the same texts
// everywhere: short date "dd.MM.yyyy", short time "HH:mm", long time "HH:mm:ss".
namespace rudatetime {

QString shortDate(QDate date);
QString shortTime(QTime time);
QString longTime(QTime time);

// A date written day, month, year with '.' between them ("25.12.05", "1.4.2025"); a year of one
// or two digits lies in 2000-2099. Nothing when the text is not such a date or the date does not
// exist ("29.02.03").
std::optional<QDate> parseDate(QStringView text);

// A time "H:mm" or "H:mm:ss" (hours 0-23). Nothing when the text is not such a time.
std::optional<QTime> parseTime(QStringView text);

// `moment` written by a date-time pattern, letters without regard to case:
//   c            short date, then long time unless the time is midnight
//   d dd         day; ddd dddd short and long day name; ddddd short date; dddddd long date
//   m mm         month (minutes right after h or hh); mmm mmmm short and long month name
//   yy yyyy      year in two or four digits
//   h hh n nn s ss z zzz   hours, minutes, seconds, milliseconds
//   t tt         short time, long time
//   am/pm a/p    12-hour clock with the marker written in the pattern's case
//   / :          date and time separators ('.' and ':')
//   '..' ".."    literal text; every other character stands for itself
QString format(const QDateTime &moment, QStringView pattern);

// A date as a meter's calendar takes it: the day of the week as two digits (00 Sunday, 01 Monday
// … 06 Saturday), '.', and the date "dd.mm.yy" ("03.24.12.25" for Wednesday 24 December 2025).
QString meterDate(QDate date);

} // namespace rudatetime

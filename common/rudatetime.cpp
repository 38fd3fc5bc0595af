/*
 * Formats and parses dates and times by Russian conventions. format runs a Writer, which walks a
 * pattern token by token, appending to one output string. Day and month names come from fixed
 * tables indexed by dayOfWeek − 1 and month − 1. parseDate and parseTime accept dotted and colon
 * forms with limited digit counts, rejecting impossible dates and times. meterDate puts a weekday
 * number in front of a short date.
 */
#include "common/rudatetime.h"

#include <array>
#include <QStringList>

namespace rudatetime {
namespace {

// Monday first, matching QDate::dayOfWeek, which runs 1 for Monday to 7 for Sunday.
const std::array<const char16_t *, 7> kShortDays = {u"Пн", u"Вт", u"Ср", u"Чт",
                                                    u"Пт", u"Сб", u"Вс"};
const std::array<const char16_t *, 7> kLongDays = {
    u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота", u"воскресенье"};
const std::array<const char16_t *, 12> kShortMonths = {
    u"янв", u"фев", u"мар", u"апр", u"май", u"июн", u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
const std::array<const char16_t *, 12> kLongMonths = {
    u"Январь", u"Февраль", u"Март",     u"Апрель",  u"Май",    u"Июнь",
    u"Июль",   u"Август",  u"Сентябрь", u"Октябрь", u"Ноябрь", u"Декабрь"};
// Month names in the form used after a day number, used by longDate.
const std::array<const char16_t *, 12> kMonthsOfDate = {
    u"января", u"февраля", u"марта",    u"апреля",  u"мая",    u"июня",
    u"июля",   u"августа", u"сентября", u"октября", u"ноября", u"декабря"};

// Non-negative decimal number of 1..maxDigits digits.
std::optional<int> digits(QStringView text, int maxDigits) {
    // Too many digits is a failure, so "001.1.2020" does not parse as a date.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        // isDigit also accepts digits of other scripts; the upper bound keeps only ASCII 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Example: 5 March 2024 gives "5 марта 2024 г.".
QString longDate(QDate date) {
    return QString::number(date.day()) + QLatin1Char(' ') +
           QString::fromUtf16(kMonthsOfDate[date.month() - 1]) + QLatin1Char(' ') +
           QString::number(date.year()) + QStringLiteral(" г.");
}

// Length of the run of `c` (case-insensitive) at `pos`.
qsizetype runOf(QStringView p, qsizetype pos) {
    const QChar c = p[pos].toLower();
    qsizetype n = 1;
    while (pos + n < p.size() && p[pos + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithCi(QStringView p, qsizetype pos, QStringView what) {
    return p.mid(pos).startsWith(what, Qt::CaseInsensitive);
}

// One pattern walk; `twelveHour` tells whether an am/pm marker occurs in the pattern.
class Writer {
public:
    Writer(const QDateTime &moment, QStringView pattern)
        : mDate(moment.date()), mTime(moment.time()), mPattern(pattern) {
        // Twelve-hour mode applies to every hour token of the pattern once either marker appears
        // anywhere in it.
        mTwelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                      pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    }

    QString run() {
        qsizetype pos = 0;
        // Each step returns a position past what it consumed, so the loop always advances and
        // ends.
        while (pos < mPattern.size())
            pos = step(pos);
        return mOut;
    }

private:
    qsizetype step(qsizetype pos) {
        const QChar c = mPattern[pos];
        const char16_t lower = c.toLower().unicode();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return quoted(pos);
        if (lower == u'a')
            return marker(pos);
        const qsizetype run = runOf(mPattern, pos);
        switch (lower) {
        case u'c':
            mOut += shortDate(mDate);
            // Example: 5 March 2024 at 00:00 gives "05.03.2024" alone; at 14:07:09 it gives
            // "05.03.2024 14:07:09".
            if (mTime != QTime(0, 0))
                mOut += QLatin1Char(' ') + longTime(mTime);
            return pos + 1;
        case u'd':
            return days(pos, run);
        case u'm':
            return months(pos, run);
        case u'y':
            // At most four letters are consumed. In "yyyyy" the fifth 'y' starts a new run of one,
            // so the result is "202424".
            mOut += run <= 2 ? padded(mDate.year() % 100, 2) : padded(mDate.year(), 4);
            // Resetting mLast means an 'm' right after a year is read as a month.
            mLast = 0;
            return pos + qMin<qsizetype>(run, 4);
        case u'h':
            // Records 'h' so that a following m or mm writes minutes instead of the month.
            return number(pos, run, hour(), u'h');
        case u'n':
            return number(pos, run, mTime.minute(), 0);
        case u's':
            return number(pos, run, mTime.second(), 0);
        case u'z':
            // Three or more letters give milliseconds padded to three digits and consume three.
            // One or two letters give the plain number and consume one.
            mOut += run >= 3 ? padded(mTime.msec(), 3) : QString::number(mTime.msec());
            return pos + (run >= 3 ? 3 : 1);
        case u't':
            mOut += run >= 2 ? longTime(mTime) : shortTime(mTime);
            mLast = 0;
            return pos + (run >= 2 ? 2 : 1);
        case u'/':
            // '/' stands for the date separator, which is a dot in these conventions.
            mOut += QLatin1Char('.');
            return pos + 1;
        default:
            // Literal characters do not reset mLast, so in "hh:mm" the mm after the colon still
            // means minutes.
            mOut += c;
            return pos + 1;
        }
    }

    qsizetype quoted(qsizetype pos) {
        // Copies up to the next quote of the same kind, without the quotes. An unclosed quote
        // copies the rest of the pattern.
        const qsizetype end = mPattern.indexOf(mPattern[pos], pos + 1);
        const qsizetype stop = end < 0 ? mPattern.size() : end;
        mOut += mPattern.mid(pos + 1, stop - pos - 1);
        return end < 0 ? stop : end + 1;
    }

    qsizetype marker(qsizetype pos) {
        const bool pm = mTime.hour() >= 12;
        if (startsWithCi(mPattern, pos, u"am/pm")) {
            // The marker is copied from the pattern itself, so its case follows the pattern.
            // Example: "AM/PM" at 15:00 writes "PM".
            const QStringView m = mPattern.mid(pos + (pm ? 3 : 0), 2);
            mOut += m;
            return pos + 5;
        }
        if (startsWithCi(mPattern, pos, u"a/p")) {
            mOut += mPattern[pos + (pm ? 2 : 0)];
            return pos + 3;
        }
        if (startsWithCi(mPattern, pos, u"ampm"))
            return pos + 4; // the Russian conventions have no am/pm texts
        // A lone 'a' that starts no marker is copied as is.
        mOut += mPattern[pos];
        return pos + 1;
    }

    qsizetype days(qsizetype pos, qsizetype run) {
        // Runs longer than six are cut: "ddddddd" writes the long date and then a day number for
        // the seventh 'd'.
        const int n = int(qMin<qsizetype>(run, 6));
        const int dow = mDate.dayOfWeek() - 1;
        if (n == 1)
            mOut += QString::number(mDate.day());
        else if (n == 2)
            mOut += padded(mDate.day(), 2);
        else if (n == 3)
            mOut += QString::fromUtf16(kShortDays[dow]);
        else if (n == 4)
            mOut += QString::fromUtf16(kLongDays[dow]);
        else if (n == 5)
            mOut += shortDate(mDate);
        else
            mOut += longDate(mDate);
        mLast = 0;
        return pos + n;
    }

    qsizetype months(qsizetype pos, qsizetype run) {
        const int n = int(qMin<qsizetype>(run, 4));
        // Only directly after an hour token (no date or time token between) do m and mm mean
        // minutes.
        if (mLast == u'h' && n <= 2)
            return number(pos, n, mTime.minute(), 0);
        if (n == 1)
            mOut += QString::number(mDate.month());
        else if (n == 2)
            mOut += padded(mDate.month(), 2);
        else if (n == 3)
            mOut += QString::fromUtf16(kShortMonths[mDate.month() - 1]);
        else
            mOut += QString::fromUtf16(kLongMonths[mDate.month() - 1]);
        mLast = 0;
        return pos + n;
    }

    qsizetype number(qsizetype pos, qsizetype run, int value, char16_t kind) {
        mOut += run >= 2 ? padded(value, 2) : QString::number(value);
        mLast = kind;
        return pos + (run >= 2 ? 2 : 1);
    }

    int hour() const {
        if (!mTwelveHour)
            return mTime.hour();
        const int h = mTime.hour() % 12;
        // Twelve-hour hours run 12, 1 .. 11. Example: 00 gives 12, and 13 gives 1.
        return h == 0 ? 12 : h;
    }

    QDate mDate;
    QTime mTime;
    QStringView mPattern;
    QString mOut;
    char16_t mLast = 0;
    bool mTwelveHour = false;
};

} // namespace

QString shortDate(QDate date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString shortTime(QTime time) {
    return time.toString(QStringLiteral("HH:mm"));
}

QString longTime(QTime time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDate> parseDate(QStringView text) {
    const QList<QStringView> parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto day = digits(parts[0], 2);
    const auto month = digits(parts[1], 2);
    auto year = digits(parts[2], 4);
    // A three-digit year is refused; one or two digits mean 2000 plus the number. Example:
    // "5.3.24" gives 5 March 2024.
    if (!day || !month || !year || parts[2].size() == 3)
        return std::nullopt;
    if (parts[2].size() <= 2)
        *year += 2000;
    const QDate date(*year, *month, *day);
    // QDate rejects impossible days, such as 31.02.2024.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(QStringView text) {
    const QList<QStringView> parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    const auto hours = digits(parts[0], 2);
    const auto minutes = digits(parts[1], 2);
    // Seconds default to 0 when only hours and minutes are given.
    const auto seconds = parts.size() == 3 ? digits(parts[2], 2) : std::optional<int>(0);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    const QTime time(*hours, *minutes, *seconds);
    // QTime rejects values out of range, such as 24:00 or 12:60.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString format(const QDateTime &moment, QStringView pattern) {
    return Writer(moment, pattern).run();
}

QString meterDate(QDate date) {
    const int weekDay = date.dayOfWeek() % 7;
    return QString::number(weekDay).rightJustified(2, u'0') + u'.' +
           format(QDateTime(date, QTime(0, 0)), u"dd.mm.yy");
}

} // namespace rudatetime

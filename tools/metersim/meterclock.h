#pragma once

#include <QByteArray>
#include <QDateTime>

// The meter's clock and calendar: they run from the moment they were last set, against the
// simulation's monotonic time in microseconds. TIME_ and DATE_ keep the shape of the values the
// meter type shipped with: "hh:mm:ss" or "hh:mm"; "dd.mm.yy" or, with the day of the week in
// front (00 Sunday ... 06 Saturday, one or two digits), "ww.dd.mm.yy".
class MeterClock {
public:
    // Shapes taken from the shipped TIME_ and DATE_ values (either may be empty: then the
    // long forms are used); the clock starts at those values at `nowUs` (an unreadable value
    // leaves 00:00:00 or 01.01.2000).
    MeterClock(QByteArrayView time, QByteArrayView date, qint64 nowUs);

    // The meter's time as a UTC-spec date and time (the meter knows no time zones).
    QDateTime now(qint64 nowUs) const;
    void set(const QDateTime &at, qint64 nowUs);

    QByteArray time(qint64 nowUs) const;
    QByteArray date(qint64 nowUs) const;

    // Set the time of day or the date, keeping the other part running; false (nothing changes)
    // when the value is not a valid time or date. The day of the week in a written date is
    // ignored: the meter derives it from the date.
    bool setTime(QByteArrayView value, qint64 nowUs);
    bool setDate(QByteArrayView value, qint64 nowUs);

private:
    QDateTime mBase;
    qint64 mBaseUs = 0;
    bool mSeconds = true;
    int mWeekdayDigits = 0;
};

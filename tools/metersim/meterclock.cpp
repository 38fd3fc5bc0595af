/*
 * Keeps the meter's clock as a base date-time plus the monotonic microsecond stamp at which it was
 * set, so now() is the base moved by the elapsed time and nothing has to tick. The constructor
 * reads the shipped TIME_ and DATE_ values once for their shapes (seconds or not, weekday width)
 * and for the starting moment. time() and date() write the running clock back in those shapes, and
 * setTime() and setDate() rebase it through set().
 */
#include "metersim/meterclock.h"

#include <QList>

namespace {

std::optional<QTime> parseTime(QByteArrayView value) {
    // Two or three colon-separated fields, each exactly two digits: "07:30" gives 07:30:00, while
    // "7:30" and "07:30:00:00" fail; QTime rejects an hour above 23 and the like.
    const QList<QByteArray> parts = value.toByteArray().split(':');
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int field[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        field[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].size() != 2)
            return std::nullopt;
    }
    const QTime time(field[0], field[1], field[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// "dd.mm.yy" or "w.dd.mm.yy"/"ww.dd.mm.yy"; two-digit years are 2000..2099.
std::optional<QDate> parseDate(QByteArrayView value, int *weekdayDigits = nullptr) {
    QList<QByteArray> parts = value.toByteArray().split('.');
    if (parts.size() == 4) {
        if (weekdayDigits)
            *weekdayDigits = int(parts[0].size());
        parts.removeFirst();
    } else if (parts.size() != 3) {
        return std::nullopt;
    } else if (weekdayDigits) {
        *weekdayDigits = 0;
    }
    int field[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        field[i] = parts[i].toInt(&ok);
        if (!ok || parts[i].size() != 2)
            return std::nullopt;
    }
    const QDate date(2000 + field[2], field[1], field[0]);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

MeterClock::MeterClock(QByteArrayView time, QByteArrayView date, qint64 nowUs)
    : mBase(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC), mBaseUs(nowUs), mWeekdayDigits(2) {
    if (const auto t = parseTime(time)) {
        // Only a readable TIME_ can drop the seconds; otherwise hh:mm:ss stays.
        mSeconds = time.count(':') == 2;
        mBase.setTime(*t);
    }
    int digits = 2;
    if (const auto d = parseDate(date, &digits)) {
        mWeekdayDigits = digits;
        mBase.setDate(*d);
    }
}

QDateTime MeterClock::now(qint64 nowUs) const {
    return mBase.addMSecs((nowUs - mBaseUs) / 1000);
}

void MeterClock::set(const QDateTime &at, qint64 nowUs) {
    mBase = at;
    mBaseUs = nowUs;
}

QByteArray MeterClock::time(qint64 nowUs) const {
    return now(nowUs)
        .time()
        .toString(mSeconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"))
        .toLatin1();
}

QByteArray MeterClock::date(qint64 nowUs) const {
    const QDate d = now(nowUs).date();
    QByteArray out;
    if (mWeekdayDigits > 0)
        out = QByteArray::number(d.dayOfWeek() % 7).rightJustified(mWeekdayDigits, '0') + '.';
    return out + d.toString(QStringLiteral("dd.MM.yy")).toLatin1();
}

bool MeterClock::setTime(QByteArrayView value, qint64 nowUs) {
    const auto t = parseTime(value);
    if (!t)
        return false;
    set(QDateTime(now(nowUs).date(), *t, Qt::UTC), nowUs);
    return true;
}

bool MeterClock::setDate(QByteArrayView value, qint64 nowUs) {
    const auto d = parseDate(value);
    if (!d)
        return false;
    set(QDateTime(*d, now(nowUs).time(), Qt::UTC), nowUs);
    return true;
}

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A line of a write whose value is the computer's clock: a time hh:nn:ss, or a date as the
// meter's calendar takes it, ww.dd.mm.yy.
struct WriteClock {
    qsizetype index = 0;
    bool date = false;
};

// A programming write as a front end hands it to the exchange session.
struct ProgramWrite {
    QStringList lines; // ADDR(value), in the order they are written
    // The meter type the lines were gathered for: a meter that signs on as another type gets
    // nothing written. Empty: not checked (request lines typed on the command line).
    QString meterType;
    // The lines that take the computer's clock; their values are formed again when the write
    // starts, after every question before it, not when the form was gathered.
    QList<WriteClock> clock;
    // What goes into the multi-value parameters, one text per box, shown before the write.
    QStringList summary;
};

namespace programwrite {

// `lines` with the value of each clock line replaced by `now` (ADDR(value) keeps its address).
QStringList withClock(QStringList lines, const QList<WriteClock> &clock, const QDateTime &now);

// The clock lines of `lines`, in order.
QStringList clockLines(const QStringList &lines, const QList<WriteClock> &clock);

// The note on a write whose clock values were the computer's: `lines` the request lines written
// so ("TIME_(12:29:03)").
QString clockNote(const QStringList &lines);

// The failure reason of a refused write explained: a meter error answer "(ERR15" or "ERR15"
// gives "ERR15 - " + its Russian meaning when the code is one a meter is known to send; other
// reasons come back unchanged.
QString explainedReason(const QString &reason);

} // namespace programwrite

#pragma once

#include "metersim/meterclock.h"
#include "metersim/metererror.h"
#include "metersim/paramtable.h"

#include <QMap>

// A meter of one type: its parameter table, the values written since it started and its running
// clock. Everything the meter-side session needs to answer sign-on, readout, read and write; no
// protocol here. Times are the simulation's monotonic microseconds.
class SimulatedMeter {
public:
    struct Answer {
        MeterError error = MeterError::None;
        QByteArray data; // the answer's data set: lines joined by CR LF
    };

    SimulatedMeter(ParamTable table, qint64 nowUs);
    virtual ~SimulatedMeter() = default;

    const ParamTable &table() const { return mTable; }
    // The device identifier (row IDPAS) a sign-on address must match, and the password (PASSW).
    QByteArray identifier() const;
    QByteArray password() const;

    // Current values of an address (TIME_ and DATE_ from the running clock); nothing when the
    // meter has no such parameter.
    std::optional<QList<QByteArray>> values(QByteArrayView address, qint64 nowUs) const;

    // The lines of the data readout, `ADDR(value)` / `(value)`, in table order.
    virtual QList<QByteArray> readoutLines(qint64 nowUs) const;
    virtual bool isCollector() const { return false; }
    // A data block of the collector mode; a meter has no such mode.
    virtual MeterError acceptBlock(const QList<QByteArray> &lines, qint64 nowUs);

    Answer read(QByteArrayView dataSet, qint64 nowUs) const;
    // Stores the values of a writable parameter; the clock parameters set the clock. A value the
    // parameter cannot take is refused (BadValue, valuerules.h). A multi-value parameter takes
    // all its values at once, or one at a time: in a programming session each single-value write
    // of it fills its next position (tariff schedule points, exceptional days). Nothing changes
    // on an error.
    MeterError write(QByteArrayView dataSet, qint64 nowUs);
    // A programming session begins: single-value writes of multi-value parameters start again
    // at their first position.
    void startSession() { mWritePositions.clear(); }

    MeterClock &clock() { return mClock; }
    const MeterClock &clock() const { return mClock; }

    // Values that differ from the table since start (for the state file), and their restore.
    const QMap<QByteArray, QList<QByteArray>> &changes() const { return mChanges; }
    // Grows with every accepted write (values or clock): tells when the state is worth saving.
    quint64 revision() const { return mRevision; }
    void restore(const QByteArray &address, const QList<QByteArray> &values);

protected:
    void store(const QByteArray &address, const QList<QByteArray> &values);

private:
    ParamTable mTable;
    MeterClock mClock;
    QMap<QByteArray, QList<QByteArray>> mChanges;
    quint64 mRevision = 0;
    QMap<QByteArray, int> mWritePositions;
};

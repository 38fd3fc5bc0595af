/*
 * Implements the meter model around values(), the lookup that identifier, password, read,
 * readoutLines and write go through. values() takes TIME_ and DATE_ from the MeterClock, written
 * values from the change map, and everything else from the table. read and readoutLines only
 * format what values() returns. write checks the request against the table row and valuerules,
 * then records it through store, which also advances the revision that state saving watches.
 * restore feeds saved values back through the same store but skips the clock rows.
 */
#include "metersim/simulatedmeter.h"

#include "metersim/dataset.h"
#include "metersim/valuerules.h"

namespace {

const QByteArray TimeAddress = QByteArrayLiteral("TIME_");
const QByteArray DateAddress = QByteArrayLiteral("DATE_");

QByteArray firstValue(const ParamTable &table, const char *address) {
    const ParamRow *row = table.find(address);
    // Gives empty text when the row is missing or has no values, and the clock is then given that
    // empty text.
    return row && !row->values.isEmpty() ? row->values.first() : QByteArray();
}

} // namespace

SimulatedMeter::SimulatedMeter(ParamTable table, qint64 nowUs)
    : mTable(std::move(table)),
      mClock(firstValue(mTable, "TIME_"), firstValue(mTable, "DATE_"), nowUs) {}

QByteArray SimulatedMeter::identifier() const {
    // nowUs 0 is enough because IDPAS is not a clock row, so the time is never used.
    const auto v = values("IDPAS", 0);
    return v && !v->isEmpty() ? v->first() : QByteArray();
}

QByteArray SimulatedMeter::password() const {
    const auto v = values("PASSW", 0);
    return v && !v->isEmpty() ? v->first() : QByteArray();
}

std::optional<QList<QByteArray>> SimulatedMeter::values(QByteArrayView address,
                                                        qint64 nowUs) const {
    // The row must exist even for TIME_ and DATE_: a table without a TIME_ row reports no time,
    // although the clock still runs.
    const ParamRow *row = mTable.find(address);
    if (!row)
        return std::nullopt;
    if (address == TimeAddress)
        return QList<QByteArray>{mClock.time(nowUs)};
    if (address == DateAddress)
        return QList<QByteArray>{mClock.date(nowUs)};
    // The change map is keyed by the row's own address, the same key store receives from write.
    const auto changed = mChanges.constFind(row->address);
    return changed != mChanges.cend() ? *changed : row->values;
}

QList<QByteArray> SimulatedMeter::readoutLines(qint64 nowUs) const {
    QList<QByteArray> lines;
    for (const ParamRow &row : mTable.rows()) {
        // The dereference below cannot meet nothing, because the address comes from the table's
        // own row.
        if (row.readout)
            lines += answerLines(row.address, *values(row.address, nowUs));
    }
    return lines;
}

// A plain meter refuses every collector block; SimulatedCollector overrides this.
MeterError SimulatedMeter::acceptBlock(const QList<QByteArray> &, qint64) {
    return MeterError::ModeNotSupported;
}

SimulatedMeter::Answer SimulatedMeter::read(QByteArrayView dataSet, qint64 nowUs) const {
    const std::optional<DataSet> request = DataSet::parse(dataSet);
    if (!request)
        return {MeterError::BadRequest, {}};
    const auto found = values(request->address, nowUs);
    if (!found)
        return {MeterError::UnknownAddress, {}};
    // A multi-value answer such as "ADDR(a)" and "(b)" becomes one data set, "ADDR(a)\r\n(b)".
    return {MeterError::None, answerLines(request->address, *found).join("\r\n")};
}

MeterError SimulatedMeter::write(QByteArrayView dataSet, qint64 nowUs) {
    const std::optional<DataSet> request = DataSet::parse(dataSet);
    if (!request || request->values.isEmpty())
        return MeterError::BadRequest;
    const ParamRow *row = mTable.find(request->address);
    if (!row)
        return MeterError::UnknownAddress;
    if (!row->writable)
        return MeterError::ReadOnly;
    // Clock rows skip valuerules and the change map: only the clock moves, so they never appear in
    // changes(), and restore skips them too.
    if (row->address == TimeAddress || row->address == DateAddress) {
        if (request->values.size() != 1)
            return MeterError::BadValue;
        const QByteArray &value = request->values.first();
        const bool ok = row->address == TimeAddress ? mClock.setTime(value, nowUs)
                                                    : mClock.setDate(value, nowUs);
        if (!ok)
            return MeterError::BadValue;
        // A clock change counts as a revision even though changes() does not show it.
        ++mRevision;
        return MeterError::None;
    }
    QList<QByteArray> next = request->values;
    // A single value written to a multi-value row fills the next position. With table values
    // {a,b,c}, the writes "x", "y", "z" in one session give {x,b,c}, {x,y,c} and {x,y,z}; a fourth
    // write gets BadValue.
    if (row->values.size() > 1 && next.size() == 1) {
        // Each write takes its position, refused or not, so that later positions stay in place.
        const int position = mWritePositions.value(row->address, 0);
        mWritePositions.insert(row->address, position + 1);
        QList<QByteArray> current = *values(row->address, nowUs);
        // The position counts from the current values, so earlier writes of this session are kept.
        if (position >= current.size())
            return MeterError::BadValue;
        current[position] = next.first();
        next = current;
    } else if (next.size() != row->values.size()) {
        // Otherwise the count must match the table exactly: two values for a three-value row is
        // BadValue.
        return MeterError::BadValue;
    }
    // Every value is checked before store, so one bad value leaves the row as it was; the stored
    // form is what valuerules::kept returns.
    for (QByteArray &value : next) {
        if (!valuerules::accepts(mTable, *row, value))
            return MeterError::BadValue;
        value = valuerules::kept(*row, value);
    }
    store(row->address, next);
    return MeterError::None;
}

void SimulatedMeter::restore(const QByteArray &address, const QList<QByteArray> &values) {
    // Addresses missing from the table are ignored, and values are not checked here.
    if (mTable.find(address) && address != TimeAddress && address != DateAddress)
        store(address, values);
}

void SimulatedMeter::store(const QByteArray &address, const QList<QByteArray> &values) {
    // Replaces the whole list, and bumps the revision even when the values are unchanged.
    mChanges.insert(address, values);
    ++mRevision;
}

#include "metersim/statefile.h"

#include "common/cp1251.h"
#include "common/safefile.h"
#include "metersim/simulatedmeter.h"
#include "metersim/valuerules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Restored = QMap<QByteArray, QList<QByteArray>>;

// The written values of a state file. A writable parameter must come with as many values as the
// meter holds, each one the meter takes; nothing when any does not (a file edited by hand), so
// that a damaged state never reaches the readout. The collector's blocks (rows the host cannot
// write) come back as kept; addresses the table does not have are left out.
std::optional<Restored> valuesOf(const ParamTable &table, const QJsonObject &root) {
    Restored restored;
    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        const ParamRow *row = table.find(cp1251::encodeOrReplace(it.key()));
        if (!row)
            continue;
        const QJsonArray list = it.value().toArray();
        if (row->writable && list.size() != row->values.size())
            return std::nullopt;
        QList<QByteArray> &kept = restored[row->address];
        for (const QJsonValue &value : list) {
            const QByteArray bytes = cp1251::encodeOrReplace(value.toString());
            if (row->writable && (!value.isString() || !valuerules::accepts(table, *row, bytes)))
                return std::nullopt;
            kept.append(bytes);
        }
    }
    return restored;
}

} // namespace

QString StateFile::save(const SimulatedMeter &meter, qint64 nowUs) const {
    QJsonObject values;
    const auto &changes = meter.changes();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        QJsonArray list;
        for (const QByteArray &value : it.value())
            list.append(cp1251::decode(value));
        values.insert(cp1251::decode(it.key()), list);
    }
    const QJsonObject root{
        {QStringLiteral("type"), cp1251::decode(meter.table().type())},
        {QStringLiteral("saved"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("clock"), meter.clock().now(nowUs).toString(Qt::ISODateWithMs)},
        {QStringLiteral("values"), values}};
    const FileResult written = writeFileAtomically(mPath, QJsonDocument(root).toJson());
    if (!written.ok())
        return QStringLiteral("%1: %2").arg(mPath, written.describe());
    return {};
}

QString StateFile::load(SimulatedMeter &meter, qint64 nowUs) const {
    // A state file holds the few values written to the meter.
    const FileContent read = readFileLimited(mPath, 16 * 1024 * 1024);
    if (read.result.error == FileResult::Error::Missing)
        return {};
    if (!read.result.ok())
        return QStringLiteral("%1: %2").arg(mPath, read.result.describe());
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(read.bytes, &parseError).object();
    if (parseError.error != QJsonParseError::NoError)
        return QStringLiteral("%1: %2").arg(mPath, parseError.errorString());
    if (root.value(QStringLiteral("type")).toString() != cp1251::decode(meter.table().type()))
        return QStringLiteral("%1: the state of another meter type").arg(mPath);
    QDateTime clock =
        QDateTime::fromString(root.value(QStringLiteral("clock")).toString(), Qt::ISODateWithMs);
    const QDateTime saved =
        QDateTime::fromString(root.value(QStringLiteral("saved")).toString(), Qt::ISODateWithMs);
    if (!clock.isValid() || !saved.isValid())
        return QStringLiteral("%1: no valid clock").arg(mPath);
    const std::optional<Restored> restored = valuesOf(meter.table(), root);
    if (!restored)
        return QStringLiteral("%1: a value the meter cannot take").arg(mPath);
    for (auto it = restored->cbegin(); it != restored->cend(); ++it)
        meter.restore(it.key(), it.value());
    clock = clock.toTimeSpec(Qt::UTC);
    meter.clock().set(clock.addMSecs(saved.msecsTo(QDateTime::currentDateTimeUtc())), nowUs);
    return {};
}

#include "metersim/statefile.h"

#include "common/cp1251.h"
#include "common/safefile.h"
#include "metersim/simulatedmeter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    const QJsonObject values = root.value(QStringLiteral("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QList<QByteArray> list;
        for (const QJsonValue &value : it.value().toArray())
            list.append(cp1251::encodeOrReplace(value.toString()));
        meter.restore(cp1251::encodeOrReplace(it.key()), list);
    }
    clock = clock.toTimeSpec(Qt::UTC);
    meter.clock().set(clock.addMSecs(saved.msecsTo(QDateTime::currentDateTimeUtc())), nowUs);
    return {};
}

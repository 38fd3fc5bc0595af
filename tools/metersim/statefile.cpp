#include "metersim/statefile.h"

#include "common/cp1251.h"
#include "metersim/simulatedmeter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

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
    QSaveFile file(mPath);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(mPath, file.errorString());
    file.write(QJsonDocument(root).toJson());
    if (!file.commit())
        return QStringLiteral("%1: %2").arg(mPath, file.errorString());
    return {};
}

QString StateFile::load(SimulatedMeter &meter, qint64 nowUs) const {
    QFile file(mPath);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(mPath, file.errorString());
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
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

/*
 * Stores meter exchanges in an SQLite file or a PostgreSQL database through Qt SQL, and reads them
 * back. open() checks the driver and, for SQLite, the file's header. It then adds a connection
 * under a name of this object's own and migrates the schema, and every later call queries that
 * connection. store() runs meterId() and insertExchange() in one transaction, so a new meter row
 * and its exchange are committed together or not at all. Each failure goes through fail(), which
 * keeps the message for error(); the optional-returning methods pair it with nullopt through the
 * comma operator.
 */
#include "archive.h"

#include "archivemessages.h"

#include <atomic>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Numbers the connections so that each Archive gets its own name; atomic so that objects created
// on different threads never draw the same number.
std::atomic<int> gConnections{0};

// A value bound as it is: a null QByteArray or QString would be bound as SQL NULL.
QVariant bytes(const QByteArray &value) {
    // The schema declares these columns NOT NULL, so a null value is turned into an empty one. For
    // example, a record with no serial number stores an empty blob rather than failing the insert.
    return value.isNull() ? QVariant(QByteArray("")) : QVariant(value);
}

QVariant text(const QString &value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Reads local_time as insertExchange() wrote it, ISO text with milliseconds and an offset, so the
// offset the user saw is kept; text that does not parse, or SQL NULL, gives an invalid QDateTime.
QDateTime timeOf(const QVariant &localTime) {
    return QDateTime::fromString(localTime.toString(), Qt::ISODateWithMs);
}

// An SQLite file that exists and is not an SQLite database is someone else's: never touched.
std::optional<QString> checkSqliteFile(const ArchiveLocation &location) {
    // A missing file is accepted as a new archive: only its folder is created here, and the driver
    // creates the file itself when it opens.
    const QFileInfo info(location.file);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            return archivemessages::cannotOpen(location.name, QStringLiteral("папка не создана: ") +
                                                                  info.absolutePath());
        return std::nullopt;
    }
    QFile file(location.file);
    if (!file.open(QIODevice::ReadOnly))
        return archivemessages::cannotOpen(location.name, file.errorString());
    // A zero-length file is also taken as new. Any other file, including one shorter than 16
    // bytes, must start with SQLite's 16-byte header or it is refused.
    const QByteArray header = file.read(16);
    if (header.isEmpty() && file.size() == 0)
        return std::nullopt;
    if (header != QByteArray("SQLite format 3\0", 16))
        return archivemessages::notAnArchive(location.name);
    return std::nullopt;
}

} // namespace

// The third Archive created, for example, uses the connection "velkora-archive-3". Qt SQL keeps
// connections by name, so two archives never share one.
Archive::Archive(ArchiveLocation location)
    : mLocation(std::move(location)),
      mConnection(QStringLiteral("velkora-archive-") + QString::number(++gConnections)) {}

// The member handle is closed and reset before removeDatabase(), because Qt SQL warns and leaves
// the connection in place while a QSqlDatabase still refers to it.
Archive::~Archive() {
    if (mDb.isValid())
        mDb.close();
    mDb = QSqlDatabase();
    if (QSqlDatabase::contains(mConnection))
        QSqlDatabase::removeDatabase(mConnection);
}

bool Archive::fail(const QString &message) {
    mError = message;
    return false;
}

bool Archive::open(int schema) {
    const bool postgres = mLocation.engine == ArchiveLocation::Engine::Postgres;
    const QString driver = postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(
            archivemessages::cannotOpen(mLocation.name, archivemessages::noSqlDriver(driver)));
    // The file is checked before any connection is added, so a foreign file is refused without the
    // driver ever opening it.
    if (!postgres)
        if (std::optional<QString> refused = checkSqliteFile(mLocation))
            return fail(*refused);
    mDb = QSqlDatabase::addDatabase(driver, mConnection);
    if (postgres) {
        mDb.setHostName(mLocation.host);
        mDb.setPort(mLocation.port);
        mDb.setDatabaseName(mLocation.database);
        mDb.setUserName(mLocation.user);
        if (!mLocation.password.isEmpty())
            mDb.setPassword(mLocation.password);
        // This is the client library's connection option in seconds; it bounds the wait for a
        // server that does not answer.
        mDb.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        mDb.setDatabaseName(mLocation.file);
        // A second writer waits for the first one's transaction instead of failing at once.
        mDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    }
    if (!mDb.open())
        return fail(archivemessages::cannotOpen(mLocation.name, mDb.lastError().text()));
    // Refusals from migrateArchive() (foreign tables, a newer schema, a failed step) are passed on
    // with their own message.
    if (std::optional<QString> refused = migrateArchive(mDb, postgres, mLocation.name, schema))
        return fail(*refused);
    if (!postgres) {
        // A write-ahead log: a reader never waits for a writer, and a record's commit costs no
        // flush of the disk (the log's checkpoints do). A killed program loses nothing committed;
        // a power failure may lose the last records, and never leaves a half one.
        QSqlQuery pragma(mDb);
        pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    }
    return true;
}

// Finds or creates the meters row for the record's type and identifier and returns its id; it runs
// inside store()'s transaction. The insert does nothing when the pair exists, and the select reads
// the id in either case.
std::optional<qint64> Archive::meterId(const ArchiveRecord &record) {
    QSqlQuery query(mDb);
    // Two writers may meet a new meter at once: the second insert does nothing.
    query.prepare(QStringLiteral(
        "INSERT INTO meters (meter_type, identifier, serial_number) VALUES (?, ?, ?) "
        "ON CONFLICT (meter_type, identifier) DO NOTHING"));
    query.addBindValue(text(record.meterType));
    query.addBindValue(bytes(record.identifier));
    query.addBindValue(bytes(record.serialNumber));
    if (!query.exec())
        return fail(query.lastError().text()), std::nullopt;
    // The serial number is overwritten only when this exchange read one, so an exchange without
    // one never blanks a stored number.
    if (!record.serialNumber.isEmpty()) {
        query.prepare(QStringLiteral(
            "UPDATE meters SET serial_number = ? WHERE meter_type = ? AND identifier = ?"));
        query.addBindValue(bytes(record.serialNumber));
        query.addBindValue(text(record.meterType));
        query.addBindValue(bytes(record.identifier));
        if (!query.exec())
            return fail(query.lastError().text()), std::nullopt;
    }
    query.prepare(QStringLiteral("SELECT id FROM meters WHERE meter_type = ? AND identifier = ?"));
    query.addBindValue(text(record.meterType));
    query.addBindValue(bytes(record.identifier));
    if (!query.exec() || !query.next())
        return fail(query.lastError().text()), std::nullopt;
    return query.value(0).toLongLong();
}

// Inserts one exchanges row and returns the generated id, which RETURNING gives as a one-row
// result read by next().
std::optional<qint64> Archive::insertExchange(const ArchiveRecord &record, qint64 meter) {
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "INSERT INTO exchanges (meter_id, kind, serial_number, time_utc, local_time, user_name, "
        "port, program_version, result_event, result_code, answer, sent, refused, source_key) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"));
    query.addBindValue(meter);
    query.addBindValue(kindName(record.kind));
    query.addBindValue(bytes(record.serialNumber));
    // time_utc holds milliseconds since the epoch and is what the history and latest-exchange
    // queries sort by. local_time holds the same instant as text.
    query.addBindValue(record.time.toMSecsSinceEpoch());
    // Converting to a fixed offset makes the text carry that offset (for example ending in
    // "+03:00"), so timeOf() reads it back with the same offset.
    query.addBindValue(
        record.time.toOffsetFromUtc(record.time.offsetFromUtc()).toString(Qt::ISODateWithMs));
    query.addBindValue(text(record.user));
    query.addBindValue(text(record.port));
    query.addBindValue(text(record.programVersion));
    query.addBindValue(text(record.resultEvent));
    query.addBindValue(record.resultCode);
    query.addBindValue(bytes(record.answer));
    query.addBindValue(bytes(record.sent));
    query.addBindValue(bytes(record.refused));
    // An empty key is bound as SQL NULL, so the unique index on source_key allows any number of
    // exchanges without a key. A second exchange with the same key fails the insert, and store()
    // then rolls it back.
    query.addBindValue(record.sourceKey.isEmpty() ? QVariant() : QVariant(record.sourceKey));
    if (!query.exec() || !query.next())
        return fail(query.lastError().text()), std::nullopt;
    return query.value(0).toLongLong();
}

bool Archive::store(ArchiveRecord &record) {
    // Both time columns are NOT NULL and derived from this value, so a record without a valid time
    // is refused before any transaction starts.
    if (!record.time.isValid())
        return fail(archivemessages::cannotWrite(mLocation.name, QStringLiteral("нет времени")));
    const bool postgres = mLocation.engine == ArchiveLocation::Engine::Postgres;
    QSqlQuery control(mDb);
    // On SQLite, BEGIN IMMEDIATE takes the write lock at the start, so a second writer waits under
    // the busy timeout set in open() before reading anything.
    if (!control.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return fail(archivemessages::cannotWrite(mLocation.name, control.lastError().text()));
    std::optional<qint64> id;
    if (const std::optional<qint64> meter = meterId(record))
        id = insertExchange(record, *meter);
    // If a step failed, the reason is the one meterId() or insertExchange() left in mError; if
    // COMMIT failed, it is the commit's own error. ROLLBACK also removes a meter row inserted in
    // this transaction, and record.id keeps its old value.
    if (!id || !control.exec(QStringLiteral("COMMIT"))) {
        const QString reason = id ? control.lastError().text() : mError;
        control.exec(QStringLiteral("ROLLBACK"));
        return fail(archivemessages::cannotWrite(mLocation.name, reason));
    }
    record.id = *id;
    return true;
}

// Counts the exchanges carrying this key; any count above zero means the buffer file was imported
// already.
std::optional<bool> Archive::hasSource(const QString &sourceKey) {
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM exchanges WHERE source_key = ?"));
    query.addBindValue(sourceKey);
    if (!query.exec() || !query.next())
        return fail(archivemessages::cannotRead(mLocation.name, query.lastError().text())),
               std::nullopt;
    return query.value(0).toLongLong() > 0;
}

std::optional<QList<MeterEntry>> Archive::findMeters(const MeterQuery &search) {
    // "WHERE 1 = 1" lets each given field append its condition with AND. The first subquery counts
    // the meter's exchanges. The second takes the local_time of the latest exchange by time_utc,
    // with the higher id breaking ties. A meter with no exchanges gets 0 and NULL, which timeOf()
    // turns into an invalid time.
    QString sql =
        QStringLiteral("SELECT m.id, m.meter_type, m.identifier, m.serial_number, "
                       "(SELECT COUNT(*) FROM exchanges e WHERE e.meter_id = m.id), "
                       "(SELECT e.local_time FROM exchanges e WHERE e.meter_id = m.id "
                       "ORDER BY e.time_utc DESC, e.id DESC LIMIT 1) FROM meters m WHERE 1 = 1");
    QVariantList values;
    if (!search.meterType.isEmpty()) {
        sql += QStringLiteral(" AND m.meter_type = ?");
        values.append(search.meterType);
    }
    if (!search.identifier.isEmpty()) {
        sql += QStringLiteral(" AND m.identifier = ?");
        values.append(search.identifier);
    }
    if (!search.serialNumber.isEmpty()) {
        sql += QStringLiteral(" AND m.serial_number = ?");
        values.append(search.serialNumber);
    }
    sql += QStringLiteral(" ORDER BY m.meter_type, m.identifier, m.id LIMIT ? OFFSET ?");
    // Values are appended in the same order as their placeholders, with LIMIT and OFFSET last.
    // With a fixed order, limit 100 and offset 200 give the third page.
    values.append(search.limit);
    values.append(search.offset);
    QSqlQuery query(mDb);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return fail(archivemessages::cannotRead(mLocation.name, query.lastError().text())),
               std::nullopt;
    QList<MeterEntry> meters;
    while (query.next())
        meters.append({query.value(0).toLongLong(), query.value(1).toString(),
                       query.value(2).toByteArray(), query.value(3).toByteArray(),
                       query.value(4).toInt(), timeOf(query.value(5))});
    return meters;
}

// Uses the same order as findMeters()' latest-exchange subquery, so the first entry of page one is
// the exchange shown there as the last.
std::optional<QList<HistoryEntry>> Archive::history(qint64 meterId, int limit, int offset) {
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT id, kind, local_time, user_name, port, result_event, result_code FROM exchanges "
        "WHERE meter_id = ? ORDER BY time_utc DESC, id DESC LIMIT ? OFFSET ?"));
    query.addBindValue(meterId);
    query.addBindValue(limit);
    query.addBindValue(offset);
    if (!query.exec())
        return fail(archivemessages::cannotRead(mLocation.name, query.lastError().text())),
               std::nullopt;
    QList<HistoryEntry> entries;
    // A stored kind name that kindFromName() does not know is shown as FullRead instead of
    // dropping the line.
    while (query.next())
        entries.append({query.value(0).toLongLong(),
                        kindFromName(query.value(1).toString()).value_or(ExchangeKind::FullRead),
                        timeOf(query.value(2)), query.value(3).toString(),
                        query.value(4).toString(), query.value(5).toString(),
                        query.value(6).toInt()});
    return entries;
}

std::optional<ArchiveRecord> Archive::record(qint64 id) {
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT e.kind, m.meter_type, m.identifier, e.serial_number, e.local_time, e.user_name, "
        "e.port, e.program_version, e.result_event, e.result_code, e.answer, e.sent, e.refused, "
        "e.source_key FROM exchanges e JOIN meters m ON m.id = e.meter_id WHERE e.id = ?"));
    query.addBindValue(id);
    if (!query.exec())
        return fail(archivemessages::cannotRead(mLocation.name, query.lastError().text())),
               std::nullopt;
    // An exchange id with no row is reported as a read failure naming that id.
    if (!query.next())
        return fail(archivemessages::cannotRead(mLocation.name, QStringLiteral("нет записи ") +
                                                                    QString::number(id))),
               std::nullopt;
    ArchiveRecord r;
    r.id = id;
    r.kind = kindFromName(query.value(0).toString()).value_or(ExchangeKind::FullRead);
    r.meterType = query.value(1).toString();
    r.identifier = query.value(2).toByteArray();
    r.serialNumber = query.value(3).toByteArray();
    // The time comes back from local_time and keeps the offset it was stored with; time_utc is not
    // read here.
    r.time = timeOf(query.value(4));
    r.user = query.value(5).toString();
    r.port = query.value(6).toString();
    r.programVersion = query.value(7).toString();
    r.resultEvent = query.value(8).toString();
    r.resultCode = query.value(9).toInt();
    r.answer = query.value(10).toByteArray();
    r.sent = query.value(11).toByteArray();
    r.refused = query.value(12).toByteArray();
    r.sourceKey = query.value(13).toString();
    return r;
}

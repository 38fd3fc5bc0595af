/*
 * Creates and upgrades the archive's tables on SQLite or PostgreSQL. migrateArchive() opens one
 * locked transaction and hands it to Migration::run(). run() uses the tables and the archive_meta
 * rows to tell a new database, an archive of this program and a foreign database apart, and it
 * refuses foreign databases and newer schemas. It then runs each missing version's statements in
 * order and records the application name and the schema reached. Any refusal or failed statement
 * rolls the whole transaction back, so a half-made schema is never committed.
 */
#include "archiveschema.h"

#include "archivemessages.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Stored under "application" in archive_meta; a database holding any other value there is treated
// as another program's.
const QString kApplication = QStringLiteral("velkora-archive");

// The steps from each version to the next; the engines' words for a generated key and a byte
// string are filled in (%ID%, %BLOB%).
const char *const kVersion1[] = {
    "CREATE TABLE archive_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE meters (id %ID%, meter_type TEXT NOT NULL, identifier %BLOB% NOT NULL, "
    "serial_number %BLOB% NOT NULL, UNIQUE (meter_type, identifier))",
    "CREATE TABLE exchanges (id %ID%, meter_id BIGINT NOT NULL REFERENCES meters (id), "
    "kind TEXT NOT NULL, serial_number %BLOB% NOT NULL, time_utc BIGINT NOT NULL, "
    "local_time TEXT NOT NULL, user_name TEXT NOT NULL, port TEXT NOT NULL, "
    "program_version TEXT NOT NULL, result_event TEXT NOT NULL, result_code INTEGER NOT NULL, "
    "answer %BLOB% NOT NULL, sent %BLOB% NOT NULL, refused %BLOB% NOT NULL)",
};
// The searches of meters and of a meter's history; the buffer file an exchange was imported
// from, so that a second import skips it.
const char *const kVersion2[] = {
    "ALTER TABLE exchanges ADD COLUMN source_key TEXT",
    "CREATE UNIQUE INDEX exchanges_source ON exchanges (source_key)",
    "CREATE INDEX meters_identifier ON meters (identifier)",
    "CREATE INDEX meters_serial ON meters (serial_number)",
    "CREATE INDEX meters_type ON meters (meter_type)",
    "CREATE INDEX exchanges_meter_time ON exchanges (meter_id, time_utc)",
};

// Only versions 1 and 2 have statements; any other version gives an empty list.
QStringList stepsOf(int version) {
    QStringList steps;
    if (version == 1)
        for (const char *s : kVersion1)
            steps.append(QString::fromLatin1(s));
    if (version == 2)
        for (const char *s : kVersion2)
            steps.append(QString::fromLatin1(s));
    return steps;
}

// Holds the connection and engine for one migration. Each helper that fails stores the database's
// error text in failure, and run() puts that text into the message it returns.
struct Migration {
    QSqlDatabase &db;
    bool postgres;
    QString name;
    QString failure;

    bool exec(const QString &sql) {
        QSqlQuery query(db);
        if (query.exec(sql))
            return true;
        failure = query.lastError().text();
        return false;
    }

    // On SQLite the filter leaves out the engine's own tables, such as sqlite_sequence, which
    // AUTOINCREMENT creates.
    std::optional<QStringList> tables() {
        QSqlQuery query(db);
        const bool ok = query.exec(
            postgres ? QStringLiteral("SELECT table_name FROM information_schema.tables "
                                      "WHERE table_schema = current_schema()")
                     : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite%'"));
        if (!ok) {
            failure = query.lastError().text();
            return std::nullopt;
        }
        QStringList names;
        while (query.next())
            names.append(query.value(0).toString());
        return names;
    }

    std::optional<QString> meta(const QString &key) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT value FROM archive_meta WHERE name = ?"));
        query.addBindValue(key);
        if (!query.exec()) {
            failure = query.lastError().text();
            return std::nullopt;
        }
        // A missing row gives empty text, not a failure: an empty schema value reads as version 0
        // through toInt().
        return query.next() ? query.value(0).toString() : QString();
    }

    // Delete then insert replaces the row in the same way on both engines; both statements run
    // inside the migration's transaction.
    bool setMeta(const QString &key, const QString &value) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM archive_meta WHERE name = ?"));
        query.addBindValue(key);
        if (!query.exec()) {
            failure = query.lastError().text();
            return false;
        }
        query.prepare(QStringLiteral("INSERT INTO archive_meta (name, value) VALUES (?, ?)"));
        query.addBindValue(key);
        query.addBindValue(value);
        if (query.exec())
            return true;
        failure = query.lastError().text();
        return false;
    }

    // Fills in the engine's words before running the statements in order. On PostgreSQL "id %ID%"
    // becomes "id BIGSERIAL PRIMARY KEY", and on SQLite it becomes "id INTEGER PRIMARY KEY
    // AUTOINCREMENT". It stops at the first statement that fails.
    bool applyStep(int version) {
        for (QString sql : stepsOf(version)) {
            sql.replace(QStringLiteral("%ID%"),
                        postgres ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                 : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
            sql.replace(QStringLiteral("%BLOB%"),
                        postgres ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
            if (!exec(sql))
                return false;
        }
        return true;
    }

    // The migration inside the open transaction: the message when the archive is refused.
    std::optional<QString> run(int target) {
        const std::optional<QStringList> names = tables();
        if (!names)
            return archivemessages::damaged(name, failure);
        // With no archive_meta and no other tables the database is new, at version 0; other tables
        // without archive_meta belong to another program.
        int found = 0;
        if (names->contains(QStringLiteral("archive_meta"))) {
            // A missing application row reads as empty text and so marks the database as foreign.
            const std::optional<QString> application = meta(QStringLiteral("application"));
            const std::optional<QString> schema = meta(QStringLiteral("schema"));
            if (!application || !schema)
                return archivemessages::damaged(name, failure);
            if (*application != kApplication)
                return archivemessages::notAnArchive(name);
            found = schema->toInt();
        } else if (!names->isEmpty()) {
            return archivemessages::notAnArchive(name);
        }
        // The check is against the program's newest schema, not against target, so an archive
        // already past an older target is accepted unchanged.
        if (found > kArchiveSchemaVersion)
            return archivemessages::newerSchema(name, found, kArchiveSchemaVersion);
        // With found 0 and target 2, the version 1 statements run and then the version 2 ones;
        // with found 2, none run.
        for (int version = found + 1; version <= target; ++version)
            if (!applyStep(version))
                return archivemessages::cannotOpen(name, failure);
        // The meta rows are written only when a step ran, so opening a current archive changes
        // nothing.
        if (found < target && (!setMeta(QStringLiteral("application"), kApplication) ||
                               !setMeta(QStringLiteral("schema"), QString::number(target))))
            return archivemessages::cannotOpen(name, failure);
        return std::nullopt;
    }
};

} // namespace

// Returns nothing when the schema is at target or was brought there. Otherwise it returns the
// user's message, with every change rolled back.
std::optional<QString> migrateArchive(QSqlDatabase &db, bool postgres, const QString &name,
                                      int target) {
    Migration migration{db, postgres, name, {}};
    // One program at a time looks at and changes the schema: SQLite takes the write lock at the
    // start, PostgreSQL an advisory lock held until the transaction ends.
    if (!migration.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return archivemessages::damaged(name, migration.failure);
    // A second program opening the same database waits on this call until the first one's
    // transaction commits or rolls back.
    if (postgres && !migration.exec(QStringLiteral("SELECT pg_advisory_xact_lock(61107)"))) {
        migration.exec(QStringLiteral("ROLLBACK"));
        return archivemessages::cannotOpen(name, migration.failure);
    }
    if (std::optional<QString> refused = migration.run(target)) {
        migration.exec(QStringLiteral("ROLLBACK"));
        return refused;
    }
    // A failed COMMIT is followed by ROLLBACK so that the connection is not left inside an open
    // transaction.
    if (!migration.exec(QStringLiteral("COMMIT"))) {
        migration.exec(QStringLiteral("ROLLBACK"));
        return archivemessages::cannotOpen(name, migration.failure);
    }
    return std::nullopt;
}

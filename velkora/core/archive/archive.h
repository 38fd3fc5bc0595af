#pragma once

#include "archivelocation.h"
#include "archiverecord.h"
#include "archiveschema.h"

#include <optional>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// A search of meters: each field given must match exactly; empty fields match any meter.
struct MeterQuery {
    QString meterType;
    QByteArray identifier;
    QByteArray serialNumber;
    int limit = 100;
    int offset = 0;
};

// A meter the archive knows, with the number of its exchanges and the time of the last one.
struct MeterEntry {
    qint64 id = 0;
    QString meterType;
    QByteArray identifier;
    QByteArray serialNumber;
    int exchanges = 0;
    QDateTime last;
};

// One line of a meter's history.
struct HistoryEntry {
    qint64 id = 0;
    ExchangeKind kind = ExchangeKind::FullRead;
    QDateTime time;
    QString user;
    QString port;
    QString resultEvent;
    int resultCode = 0;
};

// One archive opened on one connection of its own, used on the thread that opened it. Every
// failing call returns nothing (or false) and leaves the user's message in error(); nothing
// already stored is changed by a failure.
class Archive {
public:
    explicit Archive(ArchiveLocation location);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    // Connects and brings the schema up to `schema` (the current one unless a test asks for an
    // older one). False when the archive is refused: a foreign or damaged file, a newer schema,
    // a refused connection.
    bool open(int schema = kArchiveSchemaVersion);
    const QString &error() const { return mError; }
    const ArchiveLocation &location() const { return mLocation; }

    // Stores one exchange in one transaction and sets its id; false, with nothing stored, when
    // it fails (also for a `sourceKey` stored already).
    bool store(ArchiveRecord &record);
    // Whether an exchange imported from `sourceKey` is stored; nothing when the archive failed.
    std::optional<bool> hasSource(const QString &sourceKey);

    std::optional<QList<MeterEntry>> findMeters(const MeterQuery &query);
    // The meter's exchanges, the latest first, a page at a time.
    std::optional<QList<HistoryEntry>> history(qint64 meterId, int limit = 100, int offset = 0);
    std::optional<ArchiveRecord> record(qint64 id);

private:
    bool fail(const QString &message);
    std::optional<qint64> meterId(const ArchiveRecord &record);
    std::optional<qint64> insertExchange(const ArchiveRecord &record, qint64 meter);

    ArchiveLocation mLocation;
    QString mConnection;
    QSqlDatabase mDb;
    QString mError;
};

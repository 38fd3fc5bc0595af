// The archive on both engines, one table of cases: every row runs on an SQLite file and on a
// PostgreSQL database of a throw-away cluster.
#include "pgcluster.h"
#include "velkora/core/archive/archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>
#include <thread>

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

enum class Engine { Sqlite, Postgres };

std::string engineName(const ::testing::TestParamInfo<Engine> &info) {
    return info.param == Engine::Sqlite ? "sqlite" : "postgres";
}

QByteArray awkwardIdentifier() {
    QByteArray id("41'00\"0;--");
    id.append('\0');
    id.append("x");
    id.append(QByteArray(10000 - id.size(), 'Z'));
    return id;
}

ArchiveRecord sampleRecord(const QByteArray &identifier) {
    ArchiveRecord r;
    r.kind = ExchangeKind::ProgramWrite;
    r.meterType = QStringLiteral("kx410v6_3");
    r.identifier = identifier;
    r.serialNumber = QByteArray("SN'\0\"1", 6);
    r.time = QDateTime(QDate(2026, 12, 13), QTime(17, 5, 9, 123), QTimeZone(3 * 3600));
    r.user = QStringLiteral("Инженер 'O\"Brien'; DROP TABLE meters;--");
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.programVersion = QStringLiteral("2.1.0.0");
    r.resultEvent = QStringLiteral("отказ");
    r.resultCode = 6;
    QByteArray answer;
    for (int b = 0; b < 256; ++b)
        answer.append(char(b));
    r.answer = QByteArray("1.8.0(000123.45)\r\n\xd1\xf7\xe5\xf2\xf7\xe8\xea(1)\r\n") + answer;
    r.sent = QByteArray("TIME(12:00:00)\r\nNAME('\0')", 25);
    r.refused = QByteArray("NAME('\0')\r\n~~~\r\nERR", 19);
    return r;
}

class ArchiveEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        if (GetParam() == Engine::Sqlite) {
            ASSERT_TRUE(mFolder.isValid());
            // A folder that does not exist yet: the archive makes it.
            mName = mFolder.filePath(QStringLiteral("sub/archive.db"));
            return;
        }
        PgCluster &cluster = PgCluster::instance();
        if (!cluster.skipReason().isEmpty())
            GTEST_SKIP() << cluster.skipReason().toStdString();
        ASSERT_TRUE(cluster.running()) << cluster.failure().toStdString();
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        mName = cluster.createDatabase(QStringLiteral("t_%1").arg(
            QString::fromLatin1(test->name()).section(u'/', 0, 0).toLower()));
        ASSERT_FALSE(mName.isEmpty()) << cluster.failure().toStdString();
    }

    std::unique_ptr<Archive> archive(int schema = kArchiveSchemaVersion) {
        QString error;
        const std::optional<ArchiveLocation> location = ArchiveLocation::parse(mName, &error);
        EXPECT_TRUE(location) << error.toStdString();
        auto opened = std::make_unique<Archive>(*location);
        mOpened = opened->open(schema);
        return opened;
    }

    // A plain connection beside the archive, for what a test does behind its back.
    QString raw(const QString &sql) {
        QString error;
        const ArchiveLocation location = *ArchiveLocation::parse(mName, &error);
        QString failure;
        {
            const bool pg = location.engine == ArchiveLocation::Engine::Postgres;
            if (!pg)
                QDir().mkpath(QFileInfo(location.file).absolutePath());
            QSqlDatabase db = QSqlDatabase::addDatabase(
                pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(pg ? location.database : location.file);
            db.setHostName(location.host);
            db.setPort(location.port);
            db.setUserName(location.user);
            QSqlQuery query(db);
            if (!db.open())
                failure = db.lastError().text();
            else if (!query.exec(sql))
                failure = query.lastError().text();
            else if (query.next())
                failure = query.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
        return failure;
    }

    QTemporaryDir mFolder;
    QString mName;
    bool mOpened = false;
};

TEST_P(ArchiveEngines, AwkwardValuesComeBackExactly) {
    auto a = archive();
    ASSERT_TRUE(mOpened) << a->error().toStdString();
    ArchiveRecord stored = sampleRecord(awkwardIdentifier());
    ASSERT_TRUE(a->store(stored)) << a->error().toStdString();

    MeterQuery query;
    query.identifier = awkwardIdentifier();
    const auto meters = a->findMeters(query);
    ASSERT_TRUE(meters) << a->error().toStdString();
    ASSERT_EQ(meters->size(), 1);
    EXPECT_EQ(meters->at(0).identifier, awkwardIdentifier());
    EXPECT_EQ(meters->at(0).serialNumber, stored.serialNumber);
    EXPECT_EQ(meters->at(0).exchanges, 1);
    query.identifier.chop(1); // a prefix is another identifier
    EXPECT_TRUE(a->findMeters(query)->isEmpty());
    MeterQuery bySerial;
    bySerial.serialNumber = stored.serialNumber;
    EXPECT_EQ(a->findMeters(bySerial)->size(), 1);

    const auto history = a->history(meters->at(0).id);
    ASSERT_TRUE(history && history->size() == 1);
    EXPECT_EQ(history->at(0).user, stored.user);
    EXPECT_EQ(history->at(0).kind, ExchangeKind::ProgramWrite);

    const auto back = a->record(stored.id);
    ASSERT_TRUE(back) << a->error().toStdString();
    EXPECT_EQ(back->identifier, stored.identifier);
    EXPECT_EQ(back->answer, stored.answer);
    EXPECT_EQ(back->sent, stored.sent);
    EXPECT_EQ(back->refused, stored.refused);
    EXPECT_EQ(back->user, stored.user);
    EXPECT_EQ(back->resultEvent, stored.resultEvent);
    EXPECT_EQ(back->resultCode, 6);
    EXPECT_EQ(back->time, stored.time);
    EXPECT_EQ(back->time.offsetFromUtc(), 3 * 3600);
    EXPECT_EQ(ArchiveRecord::lines(back->answer).at(1), QStringLiteral("Счетчик(1)"));
}

TEST_P(ArchiveEngines, HistoryIsLatestFirstInPages) {
    auto a = archive();
    ASSERT_TRUE(mOpened) << a->error().toStdString();
    for (int i = 0; i < 5; ++i) {
        ArchiveRecord r = sampleRecord("41000123");
        r.time = r.time.addSecs(i * 60);
        r.resultCode = i;
        ASSERT_TRUE(a->store(r)) << a->error().toStdString();
    }
    MeterQuery query;
    query.meterType = QStringLiteral("kx410v6_3");
    const auto meters = a->findMeters(query);
    ASSERT_TRUE(meters && meters->size() == 1);
    const auto page = a->history(meters->at(0).id, 2, 1);
    ASSERT_TRUE(page && page->size() == 2);
    EXPECT_EQ(page->at(0).resultCode, 3);
    EXPECT_EQ(page->at(1).resultCode, 2);
}

TEST_P(ArchiveEngines, OpeningTwiceKeepsTheArchive) {
    ArchiveRecord r = sampleRecord("1");
    {
        auto a = archive();
        ASSERT_TRUE(mOpened) << a->error().toStdString();
        ASSERT_TRUE(a->store(r));
    }
    auto again = archive();
    ASSERT_TRUE(mOpened) << again->error().toStdString();
    EXPECT_EQ(again->record(r.id)->answer, r.answer);
    EXPECT_EQ(raw(QStringLiteral("SELECT value FROM archive_meta WHERE name = 'schema'")),
              QString::number(kArchiveSchemaVersion));
}

TEST_P(ArchiveEngines, AnOlderArchiveIsBroughtUpToDate) {
    {
        auto old = archive(1);
        ASSERT_TRUE(mOpened) << old->error().toStdString();
    }
    // A meter and an exchange as the first schema stored them (identifiers are bytes).
    const QString a =
        GetParam() == Engine::Sqlite ? QStringLiteral("X'41'") : QStringLiteral("'\\x41'::bytea");
    ASSERT_EQ(raw(QStringLiteral("INSERT INTO meters (meter_type, identifier, serial_number) "
                                 "VALUES ('kx410v6_3', %1, '')")
                      .arg(a)),
              QString());
    ASSERT_EQ(raw(QStringLiteral(
                  "INSERT INTO exchanges (meter_id, kind, serial_number, time_utc, local_time, "
                  "user_name, port, program_version, result_event, result_code, answer, sent, "
                  "refused) SELECT id, 'full-read', '', 1, '2026-12-13T10:00:00.000+03:00', 'u', "
                  "'p', '2.1.0.0', 'ok', 0, '', '', '' FROM meters")),
              QString());
    auto archived = archive();
    ASSERT_TRUE(mOpened) << archived->error().toStdString();
    MeterQuery query;
    query.identifier = "A";
    const auto meters = archived->findMeters(query);
    ASSERT_TRUE(meters && meters->size() == 1);
    EXPECT_EQ(meters->at(0).exchanges, 1);
    ArchiveRecord imported = sampleRecord("A");
    imported.sourceKey = QStringLiteral("file.buf");
    ASSERT_TRUE(archived->store(imported)) << archived->error().toStdString();
    EXPECT_EQ(archived->hasSource(QStringLiteral("file.buf")), true);
}

TEST_P(ArchiveEngines, ANewerSchemaIsRefusedAndKept) {
    { ASSERT_TRUE((archive(), mOpened)); }
    ASSERT_EQ(raw(QStringLiteral("UPDATE archive_meta SET value = '99' WHERE name = 'schema'")),
              QString());
    auto a = archive();
    EXPECT_FALSE(mOpened);
    EXPECT_TRUE(a->error().contains(QStringLiteral("99"))) << a->error().toStdString();
    EXPECT_EQ(raw(QStringLiteral("SELECT value FROM archive_meta WHERE name = 'schema'")),
              QStringLiteral("99"));
}

TEST_P(ArchiveEngines, AForeignDatabaseIsRefusedAndKept) {
    ASSERT_EQ(raw(QStringLiteral("CREATE TABLE customers (name TEXT)")), QString());
    auto a = archive();
    EXPECT_FALSE(mOpened);
    EXPECT_TRUE(a->error().contains(QStringLiteral("не архив"))) << a->error().toStdString();
    EXPECT_NE(raw(QStringLiteral("SELECT COUNT(*) FROM archive_meta")), QStringLiteral("0"));
    EXPECT_EQ(raw(QStringLiteral("SELECT COUNT(*) FROM customers")), QStringLiteral("0"));
}

TEST_P(ArchiveEngines, AFailedWriteLeavesNoHalfRecord) {
    auto a = archive();
    ASSERT_TRUE(mOpened) << a->error().toStdString();
    ArchiveRecord first = sampleRecord("first");
    first.sourceKey = QStringLiteral("Save/a.buf");
    ASSERT_TRUE(a->store(first));
    // The new meter goes in before the exchange fails on the key stored already.
    ArchiveRecord second = sampleRecord("second");
    second.sourceKey = first.sourceKey;
    EXPECT_FALSE(a->store(second));
    EXPECT_FALSE(a->error().isEmpty());
    MeterQuery query;
    query.identifier = "second";
    EXPECT_TRUE(a->findMeters(query)->isEmpty());
    EXPECT_EQ(raw(QStringLiteral("SELECT COUNT(*) FROM exchanges")), QStringLiteral("1"));
    ArchiveRecord third = sampleRecord("third");
    EXPECT_TRUE(a->store(third)) << a->error().toStdString();
}

TEST_P(ArchiveEngines, TwoWritersAtOnceLoseNothing) {
    constexpr int kEach = 25;
    QString failures[2];
    auto writer = [&](int w) {
        QString error;
        Archive a(*ArchiveLocation::parse(mName, &error));
        if (!a.open()) {
            failures[w] = a.error();
            return;
        }
        for (int i = 0; i < kEach; ++i) {
            // Both writers meet the same new meters.
            ArchiveRecord r = sampleRecord(QByteArray::number(i % 5));
            r.resultCode = w * 1000 + i;
            if (!a.store(r)) {
                failures[w] = a.error();
                return;
            }
        }
    };
    std::thread one(writer, 0);
    std::thread two(writer, 1);
    one.join();
    two.join();
    EXPECT_EQ(failures[0], QString()) << failures[0].toStdString();
    EXPECT_EQ(failures[1], QString()) << failures[1].toStdString();
    EXPECT_EQ(raw(QStringLiteral("SELECT COUNT(*) FROM exchanges")), QString::number(2 * kEach));
    EXPECT_EQ(raw(QStringLiteral("SELECT COUNT(*) FROM meters")), QStringLiteral("5"));
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveEngines,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

// SQLite files the archive must not take for its own: each is refused with a clear message and
// left byte for byte as it was.
struct ForeignFile {
    const char *name;
    QByteArray bytes;
    const char *message; // a part of the message
};

class SqliteFiles : public ::testing::TestWithParam<ForeignFile> {};

TEST_P(SqliteFiles, AreRefusedAndLeftAsTheyWere) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archive.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    file.close();
    ArchiveLocation location;
    location.name = location.file = path;
    Archive archive(location);
    EXPECT_FALSE(archive.open());
    EXPECT_TRUE(archive.error().contains(QString::fromUtf8(GetParam().message)))
        << archive.error().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), GetParam().bytes);
}

QByteArray damagedSqlite() {
    QByteArray bytes("SQLite format 3\0", 16);
    bytes.append(QByteArray(4080, '\xee'));
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Archive, SqliteFiles,
                         ::testing::Values(ForeignFile{"text", QByteArray("1.8.0(000123.45)\r\n"),
                                                       "не архив"},
                                           ForeignFile{"damaged", damagedSqlite(), "повреждён"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ArchiveLocation, APasswordInTheNameIsRefused) {
    QString error;
    EXPECT_FALSE(ArchiveLocation::parse(QStringLiteral("postgresql://u:secret@host/db"), &error));
    EXPECT_FALSE(error.contains(QStringLiteral("secret")));
    const auto location =
        ArchiveLocation::parse(QStringLiteral("postgresql://ann@db.local:5433/meters"), &error);
    ASSERT_TRUE(location);
    EXPECT_EQ(location->engine, ArchiveLocation::Engine::Postgres);
    EXPECT_EQ(location->host, QStringLiteral("db.local"));
    EXPECT_EQ(location->port, 5433);
    EXPECT_EQ(location->database, QStringLiteral("meters"));
    EXPECT_EQ(location->user, QStringLiteral("ann"));
    EXPECT_TRUE(ArchiveLocation::parse(QString(), &error)->file.endsWith(u"velkora/archive.db"));
}

} // namespace

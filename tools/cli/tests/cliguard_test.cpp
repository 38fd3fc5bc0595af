// Nothing reaches a meter that was not asked for, and the user is told exactly what went in:
// texts that would break their frames are refused before the port is touched, and a write cut
// short reports, position by position, what the virtual meter acknowledged and stored.
#include "clirunner.h"
#include "polledmeter.h"

#include "dcu/templates/templatefile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

QList<QByteArray> valuesOf(const MeterOnPty &meter, const char *address) {
    return meter.meter->values(address).value_or(QList<QByteArray>());
}

// A selection whose request ends its read frame and carries a password and a write frame
// behind it: a read must never change the meter.
const QByteArray kSmuggling = "TAVER()\x03\x01P1\x02(503218)\x03\x01W1\x02TAVER(15)\x03";

TEST(CliGuard, SelectionSmugglingAWriteIsRefusedNamingItsLine) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    cli.write("s.smr",
              "kx410v6_3\r\n\xcf\xe5\xf0\xe8\xee\xe4@TAVER()\r\n\xcf\xe5\xf0\xe8\xee\xe4@" +
                  kSmuggling + "\r\n");
    for (const QStringList &extra : {QStringList{}, QStringList{"--quick"}}) {
        const CliResult read = cli.run(
            QStringList{"read-some", "--selection", cli.path("s.smr"), "--port", meter.device} +
            extra);
        EXPECT_EQ(read.exitCode, 2) << describe(read);
        EXPECT_TRUE(read.err.contains("ERR320")) << describe(read);
        EXPECT_TRUE(read.err.contains("Строка 3: недопустимые символы в запросе TAVER()<0x03>"))
            << describe(read);
        EXPECT_TRUE(read.err.contains("управляющий символ 0x03 (позиция 8)")) << describe(read);
    }
    EXPECT_TRUE(meter.meter->frames().isEmpty()) << "the meter was spoken to";
    EXPECT_EQ(valuesOf(meter, "TAVER"), QList<QByteArray>{"30"});
}

struct RefusedCase {
    const char *name;
    QStringList arguments; // after the command, before --port
};

class CliGuardRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(CliGuardRefused, SendsNothingAndGivesErr170) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult result = cli.run(GetParam().arguments + QStringList{"--port", meter.device});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains("ERR170\nНедопустимые символы в данных для счетчика!\n"
                                    "Данные не переданы."))
        << describe(result);
    EXPECT_TRUE(result.out.isEmpty()) << describe(result);
    EXPECT_TRUE(meter.meter->frames().isEmpty()) << "the meter was spoken to";
    EXPECT_EQ(valuesOf(meter, "TAVER"), QList<QByteArray>{"30"});
}

// A request that ends its read frame and carries a write frame; the driver closes that frame.
const QString kSmuggledWrite = QString::fromLatin1("TAVER()\x03\x01W1\x02TAVER(15)");

const RefusedCase kRefused[] = {
    {"ReadOfASmuggledWrite", {"read-some", kSmuggledWrite}},
    {"QuickReadOfASmuggledWrite", {"read-some", "--quick", kSmuggledWrite}},
    {"WriteOfASecondDataSetInAValue", {"write", "GROU1(A)PASSW(111111)"}},
    // 0x82 is a Windows-1251 letter that a 7-bit line delivers as STX.
    {"WriteOfALetterThatArrivesAsStx", {"write", "TAVER(1\u201a5)"}},
    {"IdentifierEndingTheSignOn", {"read", "--id", "1!2"}},
};

INSTANTIATE_TEST_SUITE_P(Calls, CliGuardRefused, testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CliGuard, ProgramFileWithAValueThatWouldEndItsFrameNamesTheLine) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    cli.write("p.sav", "kx410v6_3\r\nLECheckBox10\r\n-@-\r\nFCCUR(00\x82"
                       "25)\r\n");
    const CliResult result = cli.run({"program", "p.sav", "--port", meter.device});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains("ERR140\nОшибочный формат данных!\nСтрока 4: FCCUR(00<0x82>25)"
                                    "\nуправляющий символ 0x02 (позиция 9)\nERR520"))
        << describe(result);
    EXPECT_TRUE(meter.meter->frames().isEmpty());
}

TEST(CliGuard, MissingSelectionFileIsNamedInQuotesOnALineOfItsOwn) {
    CliRunner cli;
    const CliResult result =
        cli.run({"read-some", "--selection", "/nonexistent/x.smr", "--simulate", "kx410v6_3"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(
        result.err.contains("загружены!\nНевозможно прочитать файл: \"/nonexistent/x.smr\""))
        << describe(result);
}

// ---------------------------------------------------------------- exact accounting

const QStringList kSchedule{"GRF01(01:00:01)", "GRF01(02:00:02)", "GRF01(02:00:02)",
                            "GRF01(02:00:02)", "GRF01(03:00:03)"};

QStringList stringsOf(const QJsonValue &array) {
    QStringList strings;
    for (const QJsonValue &value : array.toArray())
        strings.append(value.toString());
    return strings;
}

TEST(CliGuard, WriteCutAtEachFrameOfEqualPointsReportsWhatTheMeterStored) {
    for (qsizetype cut = 0; cut < kSchedule.size(); ++cut) {
        // Identification, password request and password acknowledge, then one per write.
        const MeterOnPty meter = startMeter("kx410v6_3", QStringLiteral("silent:%1").arg(3 + cut));
        const QList<QByteArray> before = valuesOf(meter, "GRF01");
        CliRunner cli;
        const CliResult write = cli.run(QStringList{"write", "--port", meter.device, "--json",
                                                    "--quiet", "--answer-timeout", "400"} +
                                        kSchedule);
        EXPECT_EQ(write.exitCode, 4) << "cut " << cut << describe(write);
        const QJsonObject json = QJsonDocument::fromJson(write.out.toUtf8()).object();
        EXPECT_EQ(stringsOf(json["accepted"]), kSchedule.first(cut)) << "cut " << cut;
        EXPECT_EQ(stringsOf(json["unconfirmed"]), kSchedule.mid(cut, 1)) << "cut " << cut;
        EXPECT_EQ(stringsOf(json["notWritten"]), kSchedule.mid(cut + 1)) << "cut " << cut;
        // What the meter holds: every acknowledged point in its own position, and the point
        // whose acknowledge was lost.
        const QList<QByteArray> stored = valuesOf(meter, "GRF01");
        ASSERT_EQ(stored.size(), before.size());
        for (qsizetype i = 0; i < kSchedule.size(); ++i) {
            const QByteArray expected = i <= cut ? kSchedule[i].mid(6, 8).toLatin1() : before[i];
            EXPECT_EQ(stored[i], expected) << "cut " << cut << " position " << i;
        }
    }
}

struct BlockCut {
    const char *name;
    int silentAfter; // answers before the one the collector keeps back
    const char *account;
    const char *written; // standard output
    bool passwordsStored;
    bool templatesStored;
};

class CliCollectorCut : public testing::TestWithParam<BlockCut> {};

TEST_P(CliCollectorCut, SaysWhichBlockWentIn) {
    const BlockCut &c = GetParam();
    const MeterOnPty collector =
        startMeter("DCU4100", QStringLiteral("silent:%1").arg(c.silentAfter));
    const QList<QByteArray> passwordsBefore = collector.meter->passwordBlock();
    const QList<QByteArray> templatesBefore = collector.meter->templateBlock();
    CliRunner cli;
    const QString file = cli.path("t.ptn");
    ASSERT_FALSE(templatefile::save(file, {polledMeter("000010", "41000123", "ET0PE()")}));
    const CliResult result = cli.run(
        {"dcu", "program", file, "--port", collector.device, "--quiet", "--answer-timeout", "400"});
    EXPECT_EQ(result.exitCode, 4) << describe(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ERR120\nНет ответа от устройства!\n") +
                                    QString::fromUtf8(c.account)))
        << describe(result);
    EXPECT_EQ(result.out, QString::fromUtf8(c.written)) << describe(result);
    EXPECT_EQ(collector.meter->passwordBlock() != passwordsBefore, c.passwordsStored);
    EXPECT_EQ(collector.meter->templateBlock() != templatesBefore, c.templatesStored);
}

// A collector write: identification, acknowledge of the collector select, acknowledge of the
// block. The message gives the cut block's fate first, then the other block's.
const BlockCut kBlockCuts[] = {
    {"PasswordBlockUnacknowledged", 2,
     "Блок паролей: передан, подтверждение УСД не получено\nБлок шаблонов: не передан",
     "Блок паролей: обмен прерван, не подтвержден УСД\n", true, false},
    {"AfterThePasswordBlock", 3,
     "Блок шаблонов: не передан\nБлок паролей: записан (подтвержден УСД)",
     "Блок паролей: записано строк 6\nБлок шаблонов: обмен прерван, не подтвержден УСД\n", true,
     false},
    {"TemplateBlockUnacknowledged", 5,
     "Блок шаблонов: передан, подтверждение УСД не получено\nБлок паролей: записан "
     "(подтвержден УСД)",
     "Блок паролей: записано строк 6\nБлок шаблонов: обмен прерван, не подтвержден УСД\n", true,
     true},
};

INSTANTIATE_TEST_SUITE_P(Blocks, CliCollectorCut, testing::ValuesIn(kBlockCuts),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

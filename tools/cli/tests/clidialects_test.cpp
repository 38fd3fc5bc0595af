// velkora-cli beyond the serial cable, end to end against virtual meters: a standard meter read
// without a description, network lines, the software parity, a replayed trace and several meters
// read at once.
#include "clirunner.h"

#include "metersim/paramtable.h"
#include "metersim/replaymeter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds the failure message with the exit code and both output streams, so a failed parse shows
// what the tool actually printed.
std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

// Owns the virtual meter, which must outlive the runs that use its device; device is empty when
// starting failed.
struct Started {
    std::unique_ptr<VirtualMeter> meter;
    QString device;
};

// The device check is an EXPECT rather than an ASSERT because gtest's fatal assertions need a
// function returning void; a failed start then shows up again in the caller's run on an empty
// port.
Started startWith(VirtualMeterOptions options) {
    Started out{std::make_unique<VirtualMeter>(std::move(options)), {}};
    out.device = out.meter->start();
    EXPECT_FALSE(out.device.isEmpty()) << out.meter->error().toStdString();
    return out;
}

// The default -1 is what the pseudo-terminal test passes, 0 what the TCP test passes; the meter
// frames use the XOR check code.
Started standardMeter(int tcpPort = -1) {
    VirtualMeterOptions options;
    options.type = QStringLiteral("iec-standard");
    options.config.checkCode = iec::CheckCode::Xor;
    options.tcpPort = tcpPort;
    return startWith(options);
}

// Searches the "rows" array for the first row of the given OBIS code; a missing code gives an
// empty object, so the value and unit checks that follow fail with empty strings instead of
// breaking the test.
QJsonObject rowOf(const QJsonObject &json, const QString &obis) {
    for (const QJsonValue &row : json[QStringLiteral("rows")].toArray())
        if (row[QStringLiteral("obis")].toString() == obis)
            return row.toObject();
    return {};
}

TEST(CliGeneric, StandardMeterOnTcpGivesItsObisRowsAsJson) {
    const Started meter = standardMeter(0);
    CliRunner cli;
    const CliResult result =
        cli.run({"read", "--generic", "--port", meter.device, "--json", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    const QJsonObject id = json[QStringLiteral("identification")].toObject();
    EXPECT_EQ(id[QStringLiteral("maker")].toString(), QStringLiteral("VKS"));
    EXPECT_EQ(id[QStringLiteral("baud")].toInt(), 9600);
    EXPECT_EQ(id[QStringLiteral("model")].toString(), QStringLiteral("iec-standard"));
    EXPECT_EQ(json[QStringLiteral("serialNumber")].toString(), QStringLiteral("12345678"));
    struct Expected {
        const char *obis, *value, *unit;
    };
    // Each expected row: the value is compared as text, keeping its leading zeros, and the unit is
    // empty for the serial number and the time.
    for (const Expected &e :
         {Expected{"1.8.0", "012345.678", "kWh"}, Expected{"1.8.1", "008765.432", "kWh"},
          Expected{"2.8.0", "000123.456", "kWh"}, Expected{"32.7.0", "230.1", "V"},
          Expected{"C.1.0", "12345678", ""}, Expected{"0.9.1", "12:30:00", ""}}) {
        const QJsonObject row = rowOf(json, QString::fromLatin1(e.obis));
        EXPECT_EQ(row[QStringLiteral("value")].toString(), QString::fromLatin1(e.value)) << e.obis;
        EXPECT_EQ(row[QStringLiteral("unit")].toString(), QString::fromLatin1(e.unit)) << e.obis;
    }
    // Row 1.6.0 carries values beyond its first one in "more"; its first extra value is the
    // timestamp.
    EXPECT_EQ(rowOf(json, QStringLiteral("1.6.0"))[QStringLiteral("more")].toArray().first(),
              QStringLiteral("25-12-01 14:15"));
}

TEST(CliGeneric, CsvOnAPseudoTerminal) {
    const Started meter = standardMeter();
    CliRunner cli;
    const CliResult result = cli.run({"read", "--generic", "--port", meter.device, "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The CSV heading uses ';'; a row with nothing in "more" ends with an empty last field, hence
    // the trailing ';'.
    EXPECT_EQ(lines[0], QStringLiteral("maker;model;baud;obis;value;unit;more"));
    EXPECT_TRUE(lines.contains(QStringLiteral("VKS;iec-standard;9600;1.8.0;012345.678;kWh;")));
}

struct NetworkFailure {
    const char *name;
    const char *port;
    const char *reason;
};

void PrintTo(const NetworkFailure &c, std::ostream *os) {
    *os << c.name;
}

class CliNetworkLine : public ::testing::TestWithParam<NetworkFailure> {};

TEST_P(CliNetworkLine, RefusedOrUnknownAddressIsErr110WithTheAddress) {
    CliRunner cli;
    const CliResult result = cli.run({"read", "--port", GetParam().port, "--quiet"});
    // A network line that fails to connect gives exit code 3, ERR110, the address as given and the
    // reason in words, with nothing on standard output.
    EXPECT_EQ(result.exitCode, 3) << describe(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ERR110"))) << describe(result);
    EXPECT_TRUE(result.err.contains(QStringLiteral("Адрес - ") + GetParam().port))
        << describe(result);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().reason))) << describe(result);
    EXPECT_TRUE(result.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliNetworkLine,
    ::testing::Values(NetworkFailure{"Refused", "tcp://127.0.0.1:1", "Соединение отклонено"},
                      NetworkFailure{"DoesNotResolve", "tcp://velkora-meter.invalid:4059",
                                     "Адрес не найден"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CliSoftParity, ReadsAMeterWhoseLineCarriesTheParityAs8N1) {
    VirtualMeterOptions options;
    // The virtual meter carries the parity bit inside the data of a line run as 8N1; the run needs
    // --soft-parity to read it.
    options.softParity = true;
    const Started meter = startWith(options);
    CliRunner cli;
    const CliResult result = cli.run(
        {"read", "--port", meter.device, "--soft-parity", "--optical", "--json", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_EQ(QJsonDocument::fromJson(result.out.toUtf8())
                  .object()[QStringLiteral("identifier")]
                  .toString(),
              QStringLiteral("41000123"));
}

TEST(CliReplay, RecordedSessionRunsAgainAndAChangedFrameIsReported) {
    CliRunner cli;
    // The recorded trace is replayed as a meter below; the same command must then give the same
    // standard output, and the replay must find every host frame as recorded.
    const CliResult recorded =
        cli.run({"read", "--simulate", "kx410v6_3", "--trace", "t.txt", "--quiet"});
    ASSERT_EQ(recorded.exitCode, 0) << describe(recorded);
    const ReplayTrace::Result trace = ReplayTrace::load(cli.path("t.txt"));
    ASSERT_TRUE(trace.trace) << trace.error.toStdString();

    ReplayMeter replay(*trace.trace, -1, {});
    const QString device = replay.start();
    ASSERT_FALSE(device.isEmpty()) << replay.error().toStdString();
    const CliResult again = cli.run({"read", "--port", device, "--quiet"});
    EXPECT_EQ(again.exitCode, 0) << describe(again);
    EXPECT_EQ(again.out, recorded.out);
    EXPECT_TRUE(replay.matching()) << replay.mismatch().toStdString();
    // The first replay is stopped before a second one starts from the same trace.
    replay.stop();

    // Another identifier changes the sign-on: the first frame differs at its third byte.
    ReplayMeter changed(*trace.trace, -1, {});
    const QString other = changed.start();
    // The replay does not answer a frame that differs, so the run ends with no answer (exit 4); a
    // 300 ms answer timeout keeps that wait short.
    const CliResult differs =
        cli.run({"read", "--port", other, "--id", "77", "--answer-timeout", "300", "--quiet"});
    EXPECT_EQ(differs.exitCode, 4) << describe(differs);
    // The mismatch names the first host frame and its line in the trace.
    EXPECT_TRUE(changed.mismatch().startsWith(QStringLiteral("host frame 1 (trace line ")))
        << changed.mismatch().toStdString();
    EXPECT_TRUE(changed.mismatch().contains(QStringLiteral("differs at byte 3: expected "
                                                           "\"/?!<CR><LF>\"")))
        << changed.mismatch().toStdString();
}

// Four meters of one type with identifiers of their own, in a tables folder of the test.
QString tablesWithIdentifiers(const QTemporaryDir &folder, const QStringList &identifiers) {
    // Each identifier gets its own copy of the shipped table under a folder of its name; only the
    // exact tab-separated IDPAS row with 41000123 is replaced, so a copy whose row differs keeps
    // the shipped identifier and the parallel test's identifier checks fail.
    QFile shipped(ParamTable::pathOf(ParamTable::defaultFolder(), QStringLiteral("kx410v6_3")));
    // EXPECT instead of ASSERT because the helper returns a value.
    EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray table = shipped.readAll();
    for (const QString &id : identifiers) {
        QByteArray own = table;
        own.replace("IDPAS\tRW\t-\t41000123", "IDPAS\tRW\t-\t" + id.toLatin1());
        QDir(folder.path()).mkpath(id);
        QFile file(QDir(folder.path()).filePath(id + QStringLiteral("/kx410v6_3.txt")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own);
    }
    return folder.path();
}

TEST(CliParallel, FourMetersGiveFourCompleteOutputsAndOneSummary) {
    const QStringList ids{"41000001", "41000002", "41000003", "41000004"};
    QTemporaryDir tables;
    tablesWithIdentifiers(tables, ids);
    std::vector<MeterOnPty> meters;
    QStringList arguments{"read", "--json", "--quiet", "--out-dir", "out", "--parallel", "4"};
    // Each meter runs on its own pseudo-terminal with its own table folder, and each device is
    // added as one more --port.
    for (const QString &id : ids) {
        meters.push_back(
            startMeter(QStringLiteral("kx410v6_3"), {}, QDir(tables.path()).filePath(id)));
        arguments << "--port" << meters.back().device;
    }
    CliRunner cli;
    const CliResult result = cli.run(arguments);
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QStringList summary = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The summary is a heading and one line per port, five in all for four meters.
    ASSERT_EQ(summary.size(), 5) << describe(result);
    EXPECT_EQ(summary[0], QStringLiteral("Итог:"));
    for (int i = 0; i < 4; ++i) {
        // Summary lines follow the order of the --port options: device, identifier, code 0 and the
        // completed word, separated by tabs.
        EXPECT_EQ(summary[i + 1],
                  meters[i].device + QLatin1Char('\t') + ids[i] + QStringLiteral("\t0\tВыполнено"));
        // Each meter's JSON goes to out/<identifier>.json; more than ten lines shows the read went
        // past the sign-on.
        const QJsonObject json =
            QJsonDocument::fromJson(cli.read(QStringLiteral("out/") + ids[i] + ".json")).object();
        EXPECT_EQ(json[QStringLiteral("identifier")].toString(), ids[i]);
        EXPECT_GT(json[QStringLiteral("lines")].toArray().size(), 10);
    }
}

} // namespace

// velkora-cli dcu: the data collector DCU4100 programmed from a template file and read, split per
// polled meter, on a pseudo-terminal; bad template files.
#include "clirunner.h"
#include "polledmeter.h"

#include "dcu/templates/templatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds the message streamed after a failed check: the exit code, then standard error; standard
// output is left out because the tests check it on its own.
std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstderr:\n" + result.err.toStdString();
}

} // namespace

// The read steps depend on the program step: the collector answers them with the meters the
// program run stored, so the order of the three runs matters.
TEST(CliDcu, ProgramsTheTemplatesThenReadsOneObjectPerPolledMeter) {
    CliRunner cli;
    const MeterOnPty collector = startMeter(QStringLiteral("DCU4100"));
    // An empty device means the pseudo-terminal did not open, and every run below would fail on
    // the port, so the test stops here.
    ASSERT_FALSE(collector.device.isEmpty());
    const QString file = cli.path(QStringLiteral("meters.ptn"));
    // The test expects save to return false when it wrote the file; the first meter carries two
    // requests joined by CR LF, the second one request.
    ASSERT_FALSE(templatefile::save(file, {polledMeter("000010", "41000123", "ET0PE()\r\nGRAPE()"),
                                           polledMeter("000020", "22000456", "ET0PE()")}));
    const CliResult program =
        cli.run({"dcu", "program", file, "--port", collector.device, "--quiet"});
    ASSERT_EQ(program.exitCode, 0) << describe(program);
    // Two meters give 12 password lines, six each, and 6 template lines: identifier plus two
    // requests (3), identifier plus one request (2), and the closing empty IDENT() (1).
    EXPECT_EQ(program.out, QStringLiteral("Блок паролей: записано строк 12\n"
                                          "Блок шаблонов: записано строк 6\n"));
    // Each meter's identifier goes in as IDENT(...) followed by its requests split at CR LF; the
    // block ends with an empty IDENT().
    EXPECT_EQ(collector.meter->templateBlock(),
              (QList<QByteArray>{"IDENT(41000123)", "ET0PE()", "GRAPE()", "IDENT(22000456)",
                                 "ET0PE()", "IDENT()"}));

    const CliResult read =
        cli.run({"dcu", "read", "--port", collector.device, "--json", "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    // JSON output is one object per line; SkipEmptyParts drops the empty piece after the last
    // newline, so two polled meters give exactly two entries.
    const QStringList objects = read.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(objects.size(), 2) << read.out.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(objects[0].toUtf8()).object();
    EXPECT_EQ(first["number"].toString(), QStringLiteral("000010"));
    EXPECT_EQ(first["meterType"].toString(), QStringLiteral("kx410v6_3"));
    const QJsonObject second = QJsonDocument::fromJson(objects[1].toUtf8()).object();
    EXPECT_EQ(second["meterType"].toString(), QStringLiteral("KX220Mv02"));

    // With --out-dir each polled meter gets a text file named by its number, for example 000020
    // gives meters/000020.txt beginning with its NUMBER line.
    const CliResult files = cli.run({"dcu", "read", "--port", collector.device, "--out-dir",
                                     cli.path(QStringLiteral("meters")), "--quiet"});
    ASSERT_EQ(files.exitCode, 0) << describe(files);
    EXPECT_TRUE(cli.read(QStringLiteral("meters/000020.txt")).startsWith("NUMBER 000020\n"));
}

TEST(CliDcu, SimulatedCollectorListsItsShippedMeters) {
    CliRunner cli;
    const CliResult read = cli.run({"dcu", "read", "--simulate", "DCU4100", "--json", "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    // One object per line, so two newlines mean the simulated collector reports two meters.
    EXPECT_EQ(read.out.count(u'\n'), 2);
    EXPECT_TRUE(read.out.contains(QStringLiteral("\"number\":\"000020\"")));
}

TEST(CliDcu, ATextFileIsNoTemplateFileAndNothingIsSent) {
    CliRunner cli;
    cli.write(QStringLiteral("bad.ptn"), "NUMBER(000010)\r\nIDENT(1)\r\n");
    const CliResult result = cli.run({"dcu", "program", cli.path(QStringLiteral("bad.ptn")),
                                      "--simulate", "DCU4100", "--quiet"});
    // The file is refused before any exchange; empty standard output shows that no block was
    // reported written.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("ERR_DCU060"))) << describe(result);
    EXPECT_TRUE(result.out.isEmpty());
}

// The numbers of the polled meters come from the collector: each names a file of --out-dir only
// as a safe name inside that folder, and two meters of one number keep a file each.
TEST(CliDcu, OutDirNamesFromTheCollectorStayInsideTheFolder) {
    CliRunner cli;
    ASSERT_TRUE(QDir().mkpath(cli.path(QStringLiteral("tables"))));
    // The collector's own table: PBLCK lists four meters whose numbers are ../../escaped, a/b, and
    // 000010 twice, with identifiers 1 to 4; TBLCK holds only the closing IDENT().
    cli.write(QStringLiteral("tables/DCU4100.txt"),
              "@type DCU4100\n@maker KXM\n@speed 5\n"
              "IDPAS\tRW\t-\t00004100\nPASSW\tW\t-\t503218\n"
              "PBLCK\t-\t-\tNUMBER(../../escaped)\tIDENT(1)\tNUMBER(a/b)\tIDENT(2)\t"
              "NUMBER(000010)\tIDENT(3)\tNUMBER(000010)\tIDENT(4)\n"
              "TBLCK\t-\t-\tIDENT()\n");
    const MeterOnPty collector =
        startMeter(QStringLiteral("DCU4100"), {}, cli.path(QStringLiteral("tables")));
    ASSERT_FALSE(collector.device.isEmpty());
    const CliResult files = cli.run({"dcu", "read", "--port", collector.device, "--out-dir",
                                     cli.path(QStringLiteral("out/meters")), "--quiet"});
    ASSERT_EQ(files.exitCode, 0) << describe(files);
    // The path parts of ../../escaped are dropped, the slash of a/b becomes an underscore, and the
    // second 000010 gets a -2 suffix; sorted by name, 000010-2.txt comes first because '-' sorts
    // before '.'.
    EXPECT_EQ(QDir(cli.path(QStringLiteral("out/meters"))).entryList(QDir::Files, QDir::Name),
              (QStringList{"000010-2.txt", "000010.txt", "a_b.txt", "escaped.txt"}));
    // Only the meters folder is in out, so no file landed one level up.
    EXPECT_EQ(
        QDir(cli.path(QStringLiteral("out"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{"meters"});
    // ../../escaped taken as a path from out/meters would reach the working folder; no file may
    // appear there.
    EXPECT_FALSE(QFileInfo::exists(cli.path(QStringLiteral("escaped.txt"))));
    // The second meter of the number keeps a file of its own (its identifier is 4).
    EXPECT_TRUE(cli.read(QStringLiteral("out/meters/000010-2.txt")).contains("\t4\n"));
}

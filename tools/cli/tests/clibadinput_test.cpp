// Bad input to velkora-cli: the system's coded message, the exit code, and no file lost.
#include "clirunner.h"

#include "metersim/paramtable.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

struct BadBufferCase {
    const char *name;
    QByteArray buffer; // null: no buffer file at all
    int exitCode;
    QString message;
};

void PrintTo(const BadBufferCase &c, std::ostream *os) {
    *os << c.name;
}

class CliBadBuffer : public testing::TestWithParam<BadBufferCase> {};

TEST_P(CliBadBuffer, GivesTheCodedMessageAndLeavesTheOutputAlone) {
    const BadBufferCase &c = GetParam();
    CliRunner cli;
    if (!c.buffer.isNull())
        cli.write("in.buf", c.buffer);
    cli.write("out.pdf", "kept");
    const CliResult result = cli.run({"report", "--buffer", "in.buf", "--out", "out.pdf"});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    EXPECT_EQ(cli.read("out.pdf"), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliBadBuffer,
    testing::Values(BadBufferCase{"BinaryGarbage", QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11), 1,
                                  "ERR520\nОшибочный формат данных!\nin.buf\n"
                                  "В файле нет ни одной строки данных счетчика!"},
                    BadBufferCase{"TypeThatIsAPath", "../../../etc/passwd\r\nIDPAS(1)\r\n", 1,
                                  "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"TypeWithControlCharacter", "kx410v6_3\x01\r\nIDPAS(1)\r\n", 1,
                                  "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"Empty", "", 1, "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"Missing", QByteArray(), 1,
                                  "ERR520\nОшибочный формат данных!\nin.buf\nФайл не найден!"},
                    BadBufferCase{"TypeThenBinaryJunk",
                                  QByteArray("kx410v6_3\r\n\x89PNG\x1a\0\x01\xff\r\n", 18), 1,
                                  "in.buf\nВ файле нет ни одной строки данных счетчика!"}),
    [](const auto &info) { return std::string(info.param.name); });

// A buffer that is not a regular file is refused without being read (a device would never end).
TEST(CliBadInput, BufferThatIsADeviceIsRefused) {
    CliRunner cli;
    const CliResult result =
        cli.run({"report", "--buffer", "/dev/zero", "--out", cli.path("out.pdf")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(
        result.err.contains("ERR520\nОшибочный формат данных!\n/dev/zero\nФайл не прочитан: "
                            "not a regular file"))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(cli.path("out.pdf")));
}

// A buffer cut in the middle of a line still gives its report, but the run says how many lines
// were not answer lines and ends with its own exit code.
TEST(CliBadInput, BufferCutMidLineGivesTheReportWithAWarningAndExitCode7) {
    CliRunner cli;
    const CliResult read =
        cli.run({"read", "--simulate", "kx410v6_3", "--buffer", "full.buf", "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    QByteArray cut = cli.read("full.buf");
    cut.truncate(cut.size() / 2);
    while (cut.endsWith('\n') || cut.endsWith('\r') || cut.endsWith(')'))
        cut.chop(1);
    cli.write("cut.buf", cut + "\r\n\x01\x02junk\r\n");
    const CliResult report = cli.run({"report", "--buffer", "cut.buf", "--out", "r.csv"});
    EXPECT_EQ(report.exitCode, 7) << report.err.toStdString();
    EXPECT_TRUE(report.err.contains("Строк неверного вида в файле данных: 2"))
        << report.err.toStdString();
    EXPECT_FALSE(cli.read("r.csv").isEmpty());
}

// Standard output that fails (a full disk) is an error with its exit code, not a success.
TEST(CliBadInput, FullStandardOutputIsAFailure) {
    CliRunner cli;
    const CliResult result =
        cli.run({"read", "--simulate", "kx410v6_3", "--json", "--quiet"},
                [](QProcess &process) { process.setStandardOutputFile("/dev/full"); });
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("Невозможно записать файл!\nстандартный вывод"))
        << result.err.toStdString();
}

// A reader that goes away (`| head -1`) ends the run quietly with exit code 1, not by a signal.
TEST(CliBadInput, ClosedPipeEndsQuietly) {
    CliRunner cli;
    QProcess head; // reads one byte and goes away; the output is far larger than a pipe holds
    const std::unique_ptr<QProcess> process =
        cli.start({"read", "--simulate", "kx410v6_3", "--json", "--quiet"},
                  [&](QProcess &p) { p.setStandardOutputProcess(&head); });
    head.start("head", {"-c", "1"});
    ASSERT_TRUE(process->waitForFinished(60000));
    head.waitForFinished();
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);
    EXPECT_EQ(process->readAllStandardError(), QByteArray());
}

TEST(CliBadInput, UnknownSimulatedTypeIsAUsageError) {
    CliRunner cli;
    const CliResult result = cli.run({"read", "--simulate", "kx999"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("the virtual meter did not start")) << result.err.toStdString();
}

// A meter whose type has neither description nor report layout: the list is shown with unknown
// headings and raw values, the report is refused with its coded message.
TEST(CliBadInput, MeterOfATypeWithoutDescriptionReadsButGetsNoReport) {
    QTemporaryDir tables;
    QFile source(ParamTable::pathOf(ParamTable::defaultFolder(), "kx410v6_3"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray table = source.readAll().replace("@type kx410v6_3", "@type zz999");
    QFile target(QDir(tables.path()).filePath("zz999.txt"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(table);
    target.close();
    const MeterOnPty meter = startMeter("zz999", {}, tables.path());
    CliRunner cli;
    const CliResult result =
        cli.run({"read", "--port", meter.device, "--report", "r.pdf", "--quiet"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.startsWith("IDPAS - Неизвестный параметр\n\t\t\t41000123\n"))
        << result.out.toStdString();
    EXPECT_TRUE(result.err.contains("ERR310\nФайл конфигурации отчета не найден!\n"))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(cli.path("r.pdf")));
}

} // namespace

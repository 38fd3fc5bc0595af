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
                                  "ERR310\nФайл конфигурации отчета не найден!\n"},
                    BadBufferCase{"TypeThatIsAPath", "../../../etc/passwd\r\nIDPAS(1)\r\n", 1,
                                  "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"TypeWithControlCharacter", "kx410v6_3\x01\r\nIDPAS(1)\r\n", 1,
                                  "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"Empty", "", 1, "ERR520\nОшибочный формат данных!"},
                    BadBufferCase{"Missing", QByteArray(), 1, "ERR520\nОшибочный формат данных!"}),
    [](const auto &info) { return std::string(info.param.name); });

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

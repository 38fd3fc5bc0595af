// velkora-cli killed in the middle of an exchange: no output file is left half-written, the buffer
// of an earlier read stays as it was, and the next run on the same port works.
#include "clirunner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct KillCase {
    const char *name;
    QStringList arguments;    // the port and the trace are added
    const char *killAfter;    // the kill comes once the trace holds this text
    const char *resultMarker; // the next, complete run writes this to its output file
};

void PrintTo(const KillCase &c, std::ostream *os) {
    *os << c.name;
}

const QByteArray kOldBuffer = "buffer of an earlier read\r\n";

// Waits until the trace shows the exchange well under way; false when it never does.
bool waitForTrace(const CliRunner &cli, QProcess &process, const QByteArray &text) {
    const QDeadlineTimer deadline(30000);
    process.waitForStarted();
    while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
        if (cli.read(QStringLiteral("t.txt")).contains(text))
            return true;
        process.waitForFinished(20);
    }
    return false;
}

class CliKilled : public testing::TestWithParam<KillCase> {};

TEST_P(CliKilled, LeavesNoPartialFileAndTheNextRunWorks) {
    const KillCase &c = GetParam();
    // Paced: the exchange lasts long enough to be killed in the middle.
    const MeterOnPty meter = startMeter(QStringLiteral("kx410v6_3"), {}, {}, true);
    CliRunner cli;
    cli.write(QStringLiteral("b.buf"), kOldBuffer);
    const QStringList port{"--port", meter.device, "--quiet"};
    const std::unique_ptr<QProcess> first =
        cli.start(c.arguments + port + QStringList{"--trace", "t.txt"});
    ASSERT_TRUE(waitForTrace(cli, *first, c.killAfter)) << "the exchange never got under way";
    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished();
    EXPECT_EQ(QDir(cli.path(".")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"b.buf", "t.txt"}));
    EXPECT_EQ(cli.read(QStringLiteral("b.buf")), kOldBuffer);

    const CliResult next = cli.run(c.arguments + port);
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_TRUE(cli.read(QStringLiteral("b.buf")).contains(c.resultMarker) ||
                next.out.contains(QString::fromUtf8(c.resultMarker)));
}

INSTANTIATE_TEST_SUITE_P(
    Cli, CliKilled,
    testing::Values(
        // Killed while the readout streams in: the buffer is written only when it is complete.
        KillCase{"DuringAFullRead", {"read", "--buffer", "b.buf"}, "# 300 5\n", "kx410v6_3"},
        // Killed after the first parameter went in, with the meter's session still open.
        KillCase{"DuringAWrite",
                 {"write", "TAVER(15)", "TIME_(12:00:00)", "TAVER(30)"},
                 "> <SOH>W1<STX>TAVER(15)",
                 "Принято параметров"}),
    [](const testing::TestParamInfo<KillCase> &info) { return std::string(info.param.name); });

} // namespace

// Files given on the command line that cannot be read: each says why, before anything goes to a
// meter; the file-size limit fails a write without leaving debris; a replay trace that is a pipe
// is refused, and a replay ends on SIGTERM.
#include "clirunner.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstderr:\n" + result.err.toStdString();
}

// The file a row names: "<fifo>", "<zero>", "<folder>", "<missing>" or a file with these bytes.
QString fileOf(const CliRunner &cli, const QByteArray &what, const QString &name) {
    const QString path = cli.path(name);
    if (what == "<fifo>")
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (what == "<zero>")
        return QStringLiteral("/dev/zero");
    else if (what == "<folder>")
        EXPECT_TRUE(QDir().mkpath(path));
    else if (what != "<missing>")
        cli.write(name, what);
    return path;
}

struct UnreadableCase {
    const char *name;
    const char *command; // "program" or "dcu"
    QByteArray file;
    const char *cause;
};

void PrintTo(const UnreadableCase &c, std::ostream *os) {
    *os << c.name;
}

class CliUnreadable : public testing::TestWithParam<UnreadableCase> {};

TEST_P(CliUnreadable, SaysWhyAndSendsNothing) {
    const UnreadableCase &c = GetParam();
    CliRunner cli;
    const bool collector = QByteArray(c.command) == "dcu";
    const QString path = fileOf(cli, c.file, collector ? QStringLiteral("t.ptn") : "p.sav");
    const QStringList arguments =
        collector ? QStringList{"dcu", "program", path, "--simulate", "DCU4100", "--quiet"}
                  : QStringList{"program", path, "--simulate", "kx410v6_3", "--quiet"};
    const CliResult result = cli.run(arguments);
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.cause))) << describe(result);
    EXPECT_FALSE(result.err.contains(QStringLiteral("ERR110"))) << describe(result);
    EXPECT_TRUE(result.out.isEmpty());
}

const UnreadableCase kUnreadable[] = {
    {"ProgramMissing", "program", "<missing>", "файл не найден"},
    {"ProgramFifo", "program", "<fifo>", "не обычный файл"},
    {"ProgramDevZero", "program", "<zero>", "не обычный файл"},
    {"ProgramFolder", "program", "<folder>", "не обычный файл"},
    {"TemplatesEmpty", "dcu", "", "в файле нет шаблонов"},
    {"TemplatesFifo", "dcu", "<fifo>", "не обычный файл"},
    {"TemplatesDevZero", "dcu", "<zero>", "не обычный файл"},
    {"TemplatesMissing", "dcu", "<missing>", "файл не найден"},
};

INSTANTIATE_TEST_SUITE_P(Cli, CliUnreadable, testing::ValuesIn(kUnreadable),
                         [](const auto &info) { return std::string(info.param.name); });

// The file-size limit ends no process: the write fails, the command says so, and no temporary
// file is left beside the buffer.
TEST(CliFileSizeLimit, FailsTheWriteAndLeavesNoTemporaryFile) {
    CliRunner cli;
    const CliResult result = cli.run(
        {"read", "--simulate", "kx410v6_3", "--buffer", "b.buf", "--quiet"}, [](QProcess &process) {
            process.setChildProcessModifier([] {
                const rlimit limit{512, 512};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            });
        });
    EXPECT_NE(result.exitCode, -1) << "ended by a signal";
    EXPECT_NE(result.exitCode, 0) << describe(result);
    EXPECT_TRUE(QDir(cli.path(".")).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(cli.path(".")).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// velkora-metersim --replay: a pipe as the trace is refused at once; a replay that serves ends
// on SIGTERM.
TEST(MeterSimReplay, RefusesAPipeAndEndsOnSigterm) {
    CliRunner cli;
    const QString program = CliRunner::home() + QStringLiteral("/velkora-metersim");
    QProcess refused;
    refused.start(program, {"--replay", fileOf(cli, "<fifo>", "trace.txt")});
    ASSERT_TRUE(refused.waitForFinished(30000)) << "waited on the pipe";
    EXPECT_EQ(refused.exitCode(), 2);
    EXPECT_TRUE(refused.readAllStandardError().contains("not a regular file"));

    cli.write("good.txt", "12:00:00.140 +0.140 > /?!<CR><LF>\n"
                          "12:00:00.300 +0.300 < /KXM5kx410v6_3<CR><LF>\n");
    QProcess serving;
    serving.start(program, {"--replay", cli.path("good.txt")});
    ASSERT_TRUE(serving.waitForReadyRead(30000)) << "no device was told";
    ::kill(pid_t(serving.processId()), SIGTERM);
    ASSERT_TRUE(serving.waitForFinished(30000)) << "SIGTERM did not end the replay";
    EXPECT_EQ(serving.exitStatus(), QProcess::NormalExit);
}

} // namespace

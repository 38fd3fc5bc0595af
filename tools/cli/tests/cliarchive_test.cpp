// velkora-cli and the archive: reads of the virtual meter on a pseudo-terminal archived by
// default, found again by the archive commands; a failed archive write keeps the read.
#include "clirunner.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Shows the exit code, standard output and standard error when a check fails.
std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

// The record numbers "archive list" shows.
QStringList recordsOf(const QString &listing) {
    // Record numbers come from lines that start with two spaces, digits and a tab; the multiline
    // option anchors ^ at each line.
    QStringList records;
    const QRegularExpression line(QStringLiteral("^  (\\d+)\\t"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(listing); it.hasNext();)
        records.append(it.next().captured(1));
    return records;
}

TEST(CliArchive, AReadIsArchivedAndFoundAgain) {
    const MeterOnPty meter = startMeter(QStringLiteral("kx410v6_3"));
    ASSERT_FALSE(meter.device.isEmpty());
    CliRunner cli;
    const QString archive = cli.path(QStringLiteral("a.db"));
    const CliResult read = cli.run(
        {"read", "--port", meter.device, "--buffer", "x.buf", "--archive", archive, "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    // With --quiet, a successful archived read writes nothing to standard error.
    EXPECT_TRUE(read.err.isEmpty()) << describe(read);

    const CliResult list = cli.run({"archive", "list", "kx410v6_3", "--archive", archive});
    ASSERT_EQ(list.exitCode, 0) << describe(list);
    // The listing for a type opens with a METER line for that type.
    EXPECT_TRUE(list.out.startsWith(QStringLiteral("METER\tkx410v6_3\t"))) << describe(list);
    const QStringList records = recordsOf(list.out);
    ASSERT_EQ(records.size(), 1) << describe(list);
    EXPECT_TRUE(list.out.contains(QStringLiteral("\tfull-read\t"))) << describe(list);

    const CliResult show = cli.run({"archive", "show", records[0], "--archive", archive});
    ASSERT_EQ(show.exitCode, 0) << describe(show);
    EXPECT_TRUE(show.out.contains(QStringLiteral("port\t") + meter.device)) << describe(show);
    // The identifier and the serial number as the meter's readout gave them.
    EXPECT_TRUE(show.out.contains(QStringLiteral("identifier\t41000123\n"))) << describe(show);
    EXPECT_TRUE(show.out.contains(QStringLiteral("serial number\t0123456\n"))) << describe(show);
    // The answer lines are the buffer's lines exactly.
    const QStringList buffer = QString::fromLatin1(cli.read(QStringLiteral("x.buf")))
                                   .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                                   .mid(1);
    ASSERT_FALSE(buffer.isEmpty());
    EXPECT_TRUE(show.out.contains(QStringLiteral("answer:\n") + buffer.first() + u'\n'))
        << describe(show);

    // The same read once more: two records, and nothing differs between them but the clock.
    ASSERT_EQ(cli.run({"read", "--port", meter.device, "--archive", archive, "--quiet"}).exitCode,
              0);
    // A list with no type gives every record.
    const QStringList both = recordsOf(cli.run({"archive", "list", "--archive", archive}).out);
    ASSERT_EQ(both.size(), 2);
    // Diffs the second record against the first; fewer than six output lines means only the time
    // differs.
    const CliResult diff = cli.run({"archive", "diff", both[1], both[0], "--archive", archive});
    ASSERT_EQ(diff.exitCode, 0) << describe(diff);
    EXPECT_LT(diff.out.count(u'\n'), 6) << describe(diff);
}

TEST(CliArchive, AFailedArchiveWriteKeepsTheReadAndSaysWhy) {
    CliRunner cli;
    cli.write(QStringLiteral("foreign.db"), "not an archive\n");
    // The archive path points at a file that is not an archive.
    const CliResult read =
        cli.run({"read", "--simulate", "kx410v6_3", "--buffer", "x.buf", "--archive",
                 cli.path(QStringLiteral("foreign.db")), "--quiet"});
    // The read still succeeds and keeps its output and buffer, the archive error is only reported,
    // and the foreign file is left unchanged.
    EXPECT_EQ(read.exitCode, 0) << describe(read);
    EXPECT_FALSE(read.out.isEmpty());
    EXPECT_FALSE(cli.read(QStringLiteral("x.buf")).isEmpty());
    EXPECT_TRUE(read.err.contains(QStringLiteral("не архив"))) << describe(read);
    EXPECT_EQ(cli.read(QStringLiteral("foreign.db")), QByteArray("not an archive\n"));
}

TEST(CliArchive, NoArchiveWritesNoneAndImportSkipsWhatItHas) {
    CliRunner cli;
    QDir().mkpath(cli.path(QStringLiteral("save")));
    ASSERT_EQ(cli.run({"read", "--simulate", "kx410v6_3", "--buffer", "save/x.buf", "--no-archive",
                       "--quiet"})
                  .exitCode,
              0);
    // With --no-archive, no archive is created in the default data folder.
    EXPECT_FALSE(QFile::exists(cli.dataPath(QStringLiteral("velkora/archive.db"))));
    // A copy of the same buffer, so the import meets one duplicate.
    QFile::copy(cli.path(QStringLiteral("save/x.buf")), cli.path(QStringLiteral("save/y.buf")));
    const CliResult first = cli.run({"archive", "import", cli.path(QStringLiteral("save"))});
    ASSERT_EQ(first.exitCode, 0) << describe(first);
    // The first import adds one buffer and counts its identical copy as already in the archive.
    EXPECT_TRUE(first.out.startsWith(QStringLiteral("imported 1, already in the archive 1")))
        << describe(first);
    const CliResult again = cli.run({"archive", "import", cli.path(QStringLiteral("save"))});
    // A second import finds both already there, and the archive now exists at the default path.
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("imported 0, already in the archive 2")))
        << describe(again);
    EXPECT_TRUE(QFile::exists(cli.dataPath(QStringLiteral("velkora/archive.db"))));
}

} // namespace

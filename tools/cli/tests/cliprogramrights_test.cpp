// velkora-cli write and program against virtual meters on pseudo-terminals: they grant no more
// than the window would (the default user's rights, or a user named with --user whose password is
// read from a file), a program file writes exactly what it says, says which schedules go in and
// which value the computer's clock gave, and a meter of another type gets nothing written.
#include "clirunner.h"

#include "common/description/cp1251file.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/tests/programtesting.h"

#include "elements/contract/tleelement.h"

#include <gtest/gtest.h>

namespace {

// Exit code and both streams, appended to each failed expectation so the message shows what
// velkora-cli printed.
std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

// A program file of `type` ticking the boxes of `addresses`, with the value lines `values`.
QStringList programFile(const QString &type, const QStringList &addresses,
                        const QStringList &values) {
    // The test expects open() to return false for the type; the box object names looked up on this
    // form are what the file lists as ticked.
    ProgramEditor form(CliRunner::home(), stagedModules(), 0);
    EXPECT_FALSE(form.open(type));
    // The file is the type, the object names of the ticked boxes, the "-@-" separator and then the
    // value lines; two addresses and two values give six lines.
    QStringList lines{type};
    for (const QString &address : addresses)
        lines.append(boxOf(form, address)->objectName());
    return lines + QStringList{"-@-"} + values;
}

struct RightsCase {
    const char *name;
    QStringList arguments; // after the command's file or lines
    QStringList command;   // "program" with p.sav, or "write" with lines
    // Checked at the start of the test: only a level of 0 or more adds the user.
    int level;             // the user "Иванов" with the password "12345678901" (-1: none)
    bool defaultUser;
    int exitCode;
    QString message; // on standard error; empty: written
};

void PrintTo(const RightsCase &c, std::ostream *out) {
    *out << c.name;
}

class CliRights : public testing::TestWithParam<RightsCase> {};

// Every case starts from the same meter and the same program file, so the only differences are the
// arguments and the users in the settings.
TEST_P(CliRights, GrantNoMoreThanTheWindow) {
    const RightsCase &c = GetParam();
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli(c.defaultUser);
    if (c.level >= 0)
        cli.addUser(c.level, "12345678901", "Иванов");
    // Written in every case; WrongPassword points --user-password-file at p.sav instead, so the
    // password read is the program file's contents.
    cli.write("pw.txt", "12345678901\n");
    ASSERT_TRUE(
        cp1251file::writeLines(cli.path("p.sav"), programFile("kx410v6_3", {"FCCUR", "TAVER"},
                                                              {"FCCUR(0025)", "TAVER(15)"})));
    // For AdministratorByName this runs "program p.sav --port <device> --quiet --user Иванов
    // --user-password-file pw.txt".
    const CliResult result =
        cli.run(c.command + QStringList{"--port", meter.device, "--quiet"} + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << describe(result);
    // An empty message means the write was granted, so FCCUR must now hold the file's value.
    if (c.message.isEmpty()) {
        EXPECT_EQ(meter.meter->values("FCCUR"), QList<QByteArray>{"0025"});
        return;
    }
    EXPECT_TRUE(result.err.contains(c.message)) << describe(result);
    // A refused case must fail before any exchange: the meter stays in Start and FCCUR keeps its
    // starting "0040".
    EXPECT_EQ(meter.meter->state(), MeterEngine::State::Start) << "the meter was not spoken to";
    EXPECT_EQ(meter.meter->values("FCCUR"), QList<QByteArray>{"0040"});
}

const QStringList kUser{"--user", "Иванов", "--user-password-file", "pw.txt"};
const QStringList kProgram{"program", "p.sav"};
const QStringList kWrite{"write", "FCCUR(0025)"};

// A user of level 1 named with --user programs like the default user; a user of level 2 is refused
// both for program and for write.
const RightsCase kRights[] = {
    {"DefaultUserIsTheAdministrator", {}, kProgram, -1, true, 0, {}},
    {"NoDefaultUser", {}, kProgram, -1, false, 1, "В доступе отказано!"},
    {"AdministratorByName", kUser, kProgram, 1, false, 0, {}},
    {"UserOfLevel2ProgramsNoRatio", kUser, kProgram, 2, true, 1,
     "Недостаточно прав для записи параметров!"},
    {"UserOfLevel2WritesNoFreeLines", kUser, kWrite, 2, true, 1,
     "Недостаточно прав для записи параметров!"},
    {"WrongPassword",
     {"--user", "Иванов", "--user-password-file", "p.sav"},
     kProgram,
     1,
     true,
     1,
     "В доступе отказано!"},
    {"UnknownUser",
     {"--user", "Петров", "--user-password-file", "pw.txt"},
     kProgram,
     1,
     true,
     1,
     "В доступе отказано!"},
};

// Each instance is named after its case, as PrintTo prints it.
INSTANTIATE_TEST_SUITE_P(Users, CliRights, testing::ValuesIn(kRights),
                         [](const auto &info) { return std::string(info.param.name); });

// GRF is ticked but the file has no GRF value lines, so the run fails with ERR520 naming (GRF),
// nothing reaches the meter, and point 1 of GRF02 keeps 08:00:02.
TEST(CliProgramFile, TickedScheduleBoxWithoutLinesWritesNothing) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"),
                                       programFile("kx410v6_3", {"GRF"}, {"TAVER(15)"})));
    const CliResult result = cli.run({"program", "p.sav", "--port", meter.device});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains("ERR520")) << describe(result);
    EXPECT_TRUE(result.err.contains("(GRF)")) << describe(result);
    EXPECT_EQ(meter.meter->state(), MeterEngine::State::Start);
    EXPECT_EQ(meter.meter->values("GRF02")->at(1), "08:00:02");
}

// Points 0 to 7 get 10:00:02 to 17:00:02, so point 7 is "17:00:02"; ticking TIME_ makes the run
// report the computer's clock value.
TEST(CliProgramFile, SaysWhichSchedulesGoInAndWhatTheClockGave) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    QStringList values;
    for (int point = 0; point < 8; ++point)
        values.append(QStringLiteral("GRF03(%1:00:02)").arg(point + 10));
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"),
                                       programFile("kx410v6_3", {"TIME_", "GRF"}, values)));
    const CliResult result = cli.run({"program", "p.sav", "--port", meter.device});
    EXPECT_EQ(result.exitCode, 0) << describe(result);
    EXPECT_TRUE(result.err.contains("В счетчик будут записаны:\n  Графики тарификации (GRF): 3"))
        << describe(result);
    EXPECT_TRUE(result.err.contains("Время компьютера при записи: TIME_(")) << describe(result);
    EXPECT_EQ(meter.meter->values("GRF03")->at(7), "17:00:02");
    EXPECT_EQ(meter.meter->values("GRF02")->at(1), "08:00:02") << "an untouched schedule stays";
}

// The file is for KX220Mv02 but the meter is kx410v6_3: the run fails with ERR470 naming both
// types, and TAVER keeps its starting "30".
TEST(CliProgramFile, MeterOfAnotherTypeGetsNothingWritten) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"),
                                       programFile("KX220Mv02", {"TAVER"}, {"TAVER(15)"})));
    const CliResult result = cli.run({"program", "p.sav", "--port", meter.device});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains("ERR470")) << describe(result);
    EXPECT_TRUE(result.err.contains("KX220Mv02") && result.err.contains("kx410v6_3"))
        << describe(result);
    EXPECT_EQ(meter.meter->values("TAVER"), QList<QByteArray>{"30"});
}

} // namespace

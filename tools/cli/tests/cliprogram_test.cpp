// velkora-cli program: a program file's values gathered through the type's programming layout
// and written to virtual meters on pseudo-terminals; bad files and refused values write nothing.
#include "clirunner.h"

#include "common/description/cp1251file.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/tests/programtesting.h"

#include "elements/contract/tleelement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Builds the failure text for a run: its exit code, then stdout and stderr.
std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

// A program file as the programming window saves it: the kx410v6_3 form with the averaging
// period (15), the current transformer ratio (25) and the speed (9600 бод) ticked.
QStringList savedProgram() {
    // The form is built on the runner's home and the staged layout modules; the test treats a
    // false result from open as the type having opened.
    ProgramEditor form(CliRunner::home(), stagedModules(), 0);
    EXPECT_FALSE(form.open("kx410v6_3"));
    // Addresses to tick and the text typed into each: "9600 бод" is the speed as the form shows
    // it, and the run writes it as SPEED(05).
    const std::pair<const char *, const char *> ticks[] = {
        {"TAVER", "15"}, {"FCCUR", "25"}, {"SPEED", "9600 бод"}};
    for (const auto &[address, text] : ticks) {
        form.setTicked(boxOf(form, address), true);
        setEditorText(editorOf(form, address), text);
    }
    // The file lines come from the form after ticking, so the test uses exactly the format the
    // form saves.
    return form.programFileLines();
}

// Opens a fresh form on each call and returns the object name of the check box for address;
// hand-written files list these names to tick parameters.
QString boxName(const QString &address) {
    ProgramEditor form(CliRunner::home(), stagedModules(), 0);
    EXPECT_FALSE(form.open("kx410v6_3"));
    return boxOf(form, address)->objectName();
}

// A program run writes what the form saved, then reads it back through the same port.
TEST(CliProgram, SavedFileWritesEachParameterAndAReadShowsThem) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"), savedProgram()));
    const CliResult write = cli.run({"program", "p.sav", "--port", meter.device, "--json"});
    ASSERT_EQ(write.exitCode, 0) << describe(write);
    const QJsonObject json = QJsonDocument::fromJson(write.out.toUtf8()).object();
    // The meter takes SPEED, TAVER and FCCUR in that order, whatever the tick order, and values go
    // out in their raw form: 25 is written as 0025.
    EXPECT_EQ(json["accepted"].toArray().toVariantList(),
              (QVariantList{"SPEED(05)", "TAVER(15)", "FCCUR(0025)"}));
    EXPECT_TRUE(json["refused"].toArray().isEmpty());
    EXPECT_TRUE(json["notWritten"].toArray().isEmpty());
    const CliResult back =
        cli.run({"read-some", "--port", meter.device, "TAVER()", "FCCUR()", "SPEED()", "--json"});
    ASSERT_EQ(back.exitCode, 0) << describe(back);
    const QJsonArray lines = QJsonDocument::fromJson(back.out.toUtf8()).object()["lines"].toArray();
    // read-some answers in the order asked, so the lines are checked by position.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]["raw"].toString(), "15");
    EXPECT_EQ(lines[1]["raw"].toString(), "0025");
    EXPECT_EQ(lines[2]["raw"].toString(), "05");
}

// A hand-written file: the type, the names of ticked boxes, the -@- separator, then the values.
// LECheckBox99 names no box and is only reported on stderr, while the two ticked values are
// written.
TEST(CliProgram, HandWrittenFileOnTheVirtualMeterOfItsType) {
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("hand.sav"),
                                       {"kx410v6_3", boxName("MOSUM"), boxName("GROU1"),
                                        "LECheckBox99", "-@-", "MOSUM(04)", "GROU1(ТП-5)"}));
    const CliResult write = cli.run({"program", "hand.sav", "--simulate", "kx410v6_3"});
    ASSERT_EQ(write.exitCode, 0) << describe(write);
    EXPECT_EQ(write.out.toStdString(), "Программирование завершено!\nПринято параметров: 2\n"
                                       "\tMOSUM(04)\n\tGROU1(ТП-5)\nИгнорировано параметров: 0\n");
    EXPECT_TRUE(write.err.contains("names of no check box, ignored: LECheckBox99"));
}

// The meter refuses SPEED(06) with ERR15, and the run ends with exit code 6 while the meter keeps
// its earlier SPEED of 05.
TEST(CliProgram, RefusedParameterIsListedWithExitCode6) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"),
                                       {"kx410v6_3", boxName("SPEED"), "-@-", "SPEED(06)"}));
    const CliResult write = cli.run({"program", "p.sav", "--port", meter.device, "--quiet"});
    EXPECT_EQ(write.exitCode, 6) << describe(write);
    EXPECT_TRUE(write.out.contains("Игнорировано параметров: 1\n\tПараметр\tОшибка\n"
                                   "\tSPEED(06)\t(ERR15)\n"))
        << describe(write);
    EXPECT_EQ(meter.meter->values("SPEED"), QList<QByteArray>{"05"});
}

// Write order is SPEED, TAVER, FCCUR. The run reports one accepted parameter, one unconfirmed one
// and one not written, and exits with code 4 and ERR120.
TEST(CliProgram, MeterFallingSilentSaysWhichParametersWentIn) {
    const MeterOnPty meter = startMeter("kx410v6_3", "silent:4");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"), savedProgram()));
    const CliResult write =
        cli.run({"program", "p.sav", "--port", meter.device, "--answer-timeout", "500"});
    EXPECT_EQ(write.exitCode, 4) << describe(write);
    EXPECT_TRUE(write.err.contains("ERR120")) << describe(write);
    EXPECT_TRUE(write.out.contains("Принято параметров: 1\n\tSPEED(05)\n")) << describe(write);
    // The meter kept TAVER before it fell silent: said as unconfirmed, not as not written.
    EXPECT_TRUE(write.out.contains("Без подтверждения (ответ не получен, параметр мог быть "
                                   "записан): 1\n\tTAVER(15)\n"
                                   "Не записано параметров (обмен прерван): 1\n\tFCCUR(0025)\n"))
        << describe(write);
}

// Raw values per address of the answer lines of a program file or of `read --json`.
using RawValues = QMap<QString, QStringList>;

// Collects, from the lines after -@-, the value of each line whose address starts with one of the
// stems. TAVER(15), for example, gives address TAVER and value 15, since the value is the text
// after the first bracket without the last character. Repeated addresses keep every value in file
// order.
RawValues programmeOf(const QStringList &fileLines, const QStringList &stems) {
    RawValues values;
    for (const QString &line : fileLines.mid(fileLines.indexOf("-@-") + 1)) {
        const QString address = line.left(line.indexOf('('));
        if (std::any_of(stems.cbegin(), stems.cend(),
                        [&](const QString &stem) { return address.startsWith(stem); }))
            values[address].append(line.mid(address.size() + 1).chopped(1));
    }
    return values;
}

// The tariff fixture is written whole, then a full read must give back the same values for every
// address the file sets.
TEST(CliProgram, WholeTariffProgrammeGoesInAndAReadShowsIt) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const QString programme = QStringLiteral(VELKORA_TARIFF_FIXTURE);
    const CliResult write = cli.run({"program", programme, "--port", meter.device, "--json"});
    ASSERT_EQ(write.exitCode, 0) << describe(write);
    const QJsonObject json = QJsonDocument::fromJson(write.out.toUtf8()).object();
    // The accepted count is fixed by the fixture's contents.
    EXPECT_EQ(json["accepted"].toArray().size(), 36 * 8 + 12 + 32 + 1);
    EXPECT_TRUE(json["refused"].toArray().isEmpty());

    const CliResult read = cli.run({"read", "--port", meter.device, "--json", "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    const QStringList stems{"GRF", "SESON", "EXDAY", "CONDI"};
    const RawValues sent =
        programmeOf(cp1251file::readLines(programme).value_or(QStringList()), stems);
    // Only addresses present in the file are kept, and their raw values are appended in the read's
    // order, so the map comparison checks both the values and their order.
    RawValues back;
    for (const QJsonValue &line :
         QJsonDocument::fromJson(read.out.toUtf8()).object()["lines"].toArray())
        if (sent.contains(line["address"].toString()))
            back[line["address"].toString()].append(line["raw"].toString());
    // Checks that the fixture really holds 39 such addresses, so an empty comparison cannot pass.
    ASSERT_EQ(sent.size(), 36 + 3);
    EXPECT_EQ(back, sent);
}

struct BadProgramCase {
    const char *name;
    QByteArray file;
    QString message;
};

class CliBadProgram : public testing::TestWithParam<BadProgramCase> {};

// A bad file ends with exit code 1 and its message on stderr, and nothing goes to stdout. The
// meter is still in its Start state and its FCCUR is still 0040, so nothing reached it.
TEST_P(CliBadProgram, WritesNothingAndGivesItsMessage) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    cli.write("bad.sav", GetParam().file);
    const CliResult result = cli.run({"program", "bad.sav", "--port", meter.device});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains(GetParam().message)) << describe(result);
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(meter.meter->state(), MeterEngine::State::Start) << "the meter was not spoken to";
    EXPECT_EQ(meter.meter->values("FCCUR"), QList<QByteArray>{"0040"});
}

// The first file is given with an explicit length because it holds a zero byte that would
// otherwise end the data. The other cases come in turn: a type with no layout, a value the element
// refuses, a file with no box ticked, and a schedule value in the wrong form, each refused before
// any exchange.
const BadProgramCase kBadPrograms[] = {
    {"NotAProgramFile", QByteArray("TPF0\x09TLEObject\x00", 15),
     "ERR140\nОшибочный формат данных!\nERR520\nОшибочный формат данных!"},
    {"TypeWithoutLayout", "nosuch\r\n-@-\r\n", "ERR410\nФайл конфигурации не найден!"},
    {"ValueTheElementRefuses", "kx410v6_3\r\nLECheckBox10\r\n-@-\r\nFCCUR(0)\r\n",
     "Значение параметра выходит за пределы допустимых значений!"},
    {"NothingTicked", "kx410v6_3\r\n-@-\r\nFCCUR(0025)\r\n", "nothing to write"},
    {"ScheduleValuesTheElementRefuses", "kx410v6_3\r\nLECheckBox25\r\n-@-\r\nGRF01(25:61:01)\r\n",
     "Неверный формат параметра!"},
};

INSTANTIATE_TEST_SUITE_P(Files, CliBadProgram, testing::ValuesIn(kBadPrograms),
                         [](const auto &info) { return std::string(info.param.name); });

// The file is for kx410v6_3 but the simulated meter is another type, so the run is refused with
// ERR520 and exit code 1.
TEST(CliProgram, FileOfAnotherTypeThanTheVirtualMeterIsRefused) {
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"), savedProgram()));
    const CliResult result = cli.run({"program", "p.sav", "--simulate", "KX220Mv02"});
    EXPECT_EQ(result.exitCode, 1) << describe(result);
    EXPECT_TRUE(result.err.contains("ERR520")) << describe(result);
}

// Each meter is programmed in turn. Only the second meter refuses one parameter, so the whole run
// exits with code 6. The summary opens the output and lists the first device first. The second
// meter still takes FCCUR, so one refusal does not stop the parameters after it.
TEST(CliProgram, SeveralMetersEachInTurnWithTheSummary) {
    const MeterOnPty first = startMeter("kx410v6_3");
    const MeterOnPty second = startMeter("kx410v6_3", "err:TAVER:15");
    CliRunner cli;
    ASSERT_TRUE(cp1251file::writeLines(cli.path("p.sav"), savedProgram()));
    const CliResult result = cli.run({"program", "p.sav", "--port", first.device, "--port",
                                      second.device, "--out-dir", "out", "--quiet"});
    EXPECT_EQ(result.exitCode, 6) << describe(result);
    EXPECT_TRUE(result.out.startsWith("Итог:\n" + first.device + "\t")) << describe(result);
    EXPECT_TRUE(result.out.contains("\t6\tИгнорировано параметров: 1\n")) << describe(result);
    EXPECT_EQ(first.meter->values("TAVER"), QList<QByteArray>{"15"});
    EXPECT_EQ(second.meter->values("FCCUR"), QList<QByteArray>{"0025"});
}

} // namespace

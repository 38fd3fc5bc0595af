// A whole tariff programme in the kx410v6_3 programming form (two schedules, two seasons, three
// exceptional days, the operating mode, the bit groups as they come): the program file
// fixtures/tariffs.sav is what the form saves of it, loading that file and saving again gives it
// byte for byte, and malformed values of a program file are refused by their element, keep the
// form's values and give no requests.
//   VELKORA_REGENERATE=1 ctest -R TariffProgramme   rewrites the fixture when a change is meant.
#include "programtesting.h"

#include "common/description/cp1251file.h"
#include "velkora/core/programming/elementmessages.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programrequests.h"

#include "elements/contract/tleelement.h"

#include <QFile>

namespace {

const QString kType = QStringLiteral("kx410v6_3");
const QString kFixture = QStringLiteral(VELKORA_TARIFF_FIXTURE);
const QStringList kTicked{"GRF", "SESON", "EXDAY", "CONDI"};

// The programme as answer lines: GRF01 … GRF36 (eight points each), twelve seasons, 32 days.
QStringList programmeLines() {
    QStringList lines;
    const QStringList workdays{"00:00:01", "06:30:02", "09:00:03", "12:00:02",
                               "16:30:03", "20:00:02", "22:30:01", "23:00:01"};
    const QStringList weekend{"00:00:01", "08:00:02", "23:00:01", "23:00:01",
                              "23:00:01", "23:00:01", "23:00:01", "23:00:01"};
    for (int schedule = 1; schedule <= 36; ++schedule)
        for (int point = 0; point < 8; ++point)
            lines.append(QStringLiteral("GRF%1(%2)")
                             .arg(schedule, 2, 10, QLatin1Char('0'))
                             .arg(schedule == 1   ? workdays[point]
                                  : schedule == 2 ? weekend[point]
                                                  : QStringLiteral("00:00:00")));
    lines << "SESON(01-04-02-01-01-01-01-01-02)"
          << "SESON(01-10-02-01-01-01-01-01-01)";
    for (int season = 2; season < 12; ++season)
        lines << "SESON(00-00-00-00-00-00-00-00-00)";
    lines << "EXDAY(01.01.02)"
          << "EXDAY(08.03.02)"
          << "EXDAY(09.05.02)";
    for (int day = 3; day < 32; ++day)
        lines << "EXDAY(00.00.00)";
    lines << "CONDI(07)";
    return lines;
}

QStringList namesOf(const ProgramEditor &form, const QStringList &addresses) {
    QStringList names;
    for (const QString &address : addresses)
        names.append(boxOf(form, address)->objectName());
    return names;
}

class TariffProgramme : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(mForm.open(kType)); }
    // The form filled and ticked from a program file's lines.
    void load(const QStringList &lines) {
        const std::optional<programfile::Content> content = programfile::split(lines);
        ASSERT_TRUE(content);
        mForm.fill(content->lines);
        mForm.tickByNames(content->tickNames);
    }
    static QStringList fixture() {
        return cp1251file::readLines(kFixture).value_or(QStringList{"no fixture"});
    }

    ProgramEditor mForm{stagedHome(), stagedModules(), 0};
    TestHome mHome;
};

TEST_F(TariffProgramme, FormSavesTheFixture) {
    mForm.fill(programmeLines());
    mForm.tickByNames(namesOf(mForm, kTicked));
    const QStringList saved = mForm.programFileLines();
    if (qEnvironmentVariableIsSet("VELKORA_REGENERATE")) {
        ASSERT_TRUE(programfile::write(kFixture, saved));
    }
    EXPECT_EQ(saved, fixture());
    const ProgramEditor::Gathering write = mForm.gather(false);
    ASSERT_TRUE(write.ok);
    EXPECT_EQ(write.lines, programmeLines()) << "the ticked boxes send the programme as it came";
}

TEST_F(TariffProgramme, FixtureLoadsAndSavesByteForByte) {
    QFile original(kFixture);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    load(fixture());
    EXPECT_EQ(mForm.tickedNames(), namesOf(mForm, kTicked));
    const QString again = mHome.file("again.sav");
    ASSERT_TRUE(programfile::write(again, mForm.programFileLines()));
    QFile saved(again);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}

struct MalformedCase {
    const char *name;
    const char *line;        // a line of the fixture
    const char *replacement; // its malformed form; empty: the line is left out
    QString message;         // the element's message
};

class MalformedValue : public TariffProgramme,
                       public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedValue, IsRefusedByItsElementKeepsTheFormAndGivesNoRequests) {
    const MalformedCase &c = GetParam();
    QStringList lines = fixture();
    const qsizetype at = lines.indexOf(QString::fromUtf8(c.line));
    ASSERT_GE(at, 0) << c.line;
    if (*c.replacement)
        lines[at] = QString::fromUtf8(c.replacement);
    else
        lines.removeAt(at);

    load(fixture());
    const QStringList before = mForm.programFileLines();
    {
        ElementMessages messages;
        load(lines);
        EXPECT_EQ(messages.texts(), QStringList{c.message});
    }
    EXPECT_EQ(mForm.programFileLines(), before) << "the earlier values stay";

    const QString path = mHome.file("bad.sav");
    ASSERT_TRUE(programfile::write(path, lines));
    const auto requests = programRequests(stagedHome(), path, stagedModules(), 0);
    ASSERT_TRUE(std::holds_alternative<ProgramRequestsError>(requests));
    EXPECT_EQ(std::get<ProgramRequestsError>(requests).message, c.message);
}

const QString kBadValue = QStringLiteral("Неверный формат параметра!\r\n");

const MalformedCase kMalformed[] = {
    {"SchedulePointMissing", "GRF02(08:00:02)", "", kBadValue + "график 2: значений 7 из 8"},
    {"SchedulePointAt2561", "GRF02(08:00:02)", "GRF02(25:61:02)", kBadValue + "25:61:02"},
    {"TariffCodeBeyondTheNames", "GRF01(06:30:02)", "GRF01(06:30:05)", kBadValue + "06:30:05"},
    {"SeasonOn31February", "SESON(01-10-02-01-01-01-01-01-01)", "SESON(31-02-02-01-01-01-01-01-01)",
     QStringLiteral("Неверный формат даты!\r\n31.02")},
    {"ExceptionalDay31February", "EXDAY(08.03.02)", "EXDAY(31.02.02)",
     QStringLiteral("Неверный формат параметра!")},
    {"ExceptionalDayOfSchedule37", "EXDAY(08.03.02)", "EXDAY(08.03.37)",
     QStringLiteral("Неверный формат параметра!")},
};

INSTANTIATE_TEST_SUITE_P(ProgramFile, MalformedValue, ::testing::ValuesIn(kMalformed),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

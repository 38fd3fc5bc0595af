/*
 * Checks that ParamListFill turns the answers of a read into the list text, using a description
 * written to a temporary folder. Each FillCase pairs a description, answer lines and failed
 * requests with the lines it must give. The parameterized test formats the answers with
 * formatAnswers against that description, builds the fill and compares text() with the expected
 * lines joined by '\n'. A further test checks the line kinds and address length the window colours
 * by. Another checks formatAnswers alone: the address, raw and formatted values per answer, the
 * malformed lines, and one progress step per input line.
 */
#include "velkora/core/paramlist/paramlistfill.h"

#include "common/cp1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A description in a temporary folder, written in Windows-1251 as shipped descriptions are.
class DescriptionFile {
public:
    // Line ends become CRLF before encoding, so the description is read from a file with the line
    // ends of a shipped one.
    explicit DescriptionFile(const QString &text) : mPath(mDir.filePath("kxtest.ini")) {
        QFile file(mPath);
        // Fatal gtest assertions cannot be used in a constructor, so a failed open is only
        // recorded here; the case then also fails on its text.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cp1251::encodeOrReplace(QString(text).replace("\n", "\r\n")));
    }
    MeterDescription description() const { return MeterDescription(mPath); }

private:
    // Declared before mPath so the temporary folder exists before the constructor asks it for a
    // file path; swapping the two fields would call filePath on an unconstructed folder.
    QTemporaryDir mDir;
    QString mPath;
};

// ET0PE and ET1PE share the heading "Энергия", which lets SharedKnownHeadingShownOnce show both
// values under one heading.
const QString kHeadings = "[SOMEADDRESS]\n"
                          "GRF01=График тарификации № 1\n"
                          "GRF02=График тарификации № 2\n"
                          "ET0PE=Энергия\n"
                          "ET1PE=Энергия\n"
                          "EM0PE=Мощность\n"
                          "SPEED=Скорость обмена\n"
                          "STATE=Состояние входов\n"
                          "ACCES=Доступ\n";
// With this section the answer value 5 is shown as "9600 бод" instead of the raw 5.
const QString kSpeed = "[SPEED]\nTYPE=20\n5=9600 бод\n";
// From one raw value this section gives one line per described input: for STATE(1) the cases
// expect input 1 closed and input 2 open.
const QString kState = "[STATE]\nTYPE=50\nBINARY=0\nRTL=1\nCOUNT=8\n"
                       "B0-8-1=Вход 1 - замкнут\nB0-8-0=Вход 1 - разомкнут\n"
                       "B0-7-1=Вход 2 - замкнут\nB0-7-0=Вход 2 - разомкнут\n";
// Both sections announce two steps (T=2); this one defines T1 and T2, so "25-12-05" becomes
// "25.12.05", while kCompositeStops defines only T1 and the raw value is shown unchanged.
const QString kCompositeRuns = "[ACCES]\nTYPE=100\nT=2\nT1=30\nT1SEPARATOR=-\nT1NUMBER=1\n"
                               "T1STRING=.\nT2=30\nT2SEPARATOR=-\nT2NUMBER=1\nT2STRING=.\n";
const QString kCompositeStops = "[ACCES]\nTYPE=100\nT=2\nT1=30\nT1SEPARATOR=-\nT1NUMBER=1\n"
                                "T1STRING=.\n";

// `name` also names the instantiated test; `expected` is compared after joining with '\n'.
struct FillCase {
    const char *name;
    QString description;
    QStringList answers;
    QStringList failed;
    QStringList expected;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its name instead of
// raw bytes.
void PrintTo(const FillCase &c, std::ostream *os) {
    *os << c.name;
}

// Edge cases covered: a continuation line "(5)" before any address gets a heading with an empty
// address; an empty description leaves values raw, yet repeated SPEED still stands under one
// heading; a line without brackets between good answers moves to the wrong-construction section,
// which follows the failed requests, each section after a blank line.
std::vector<FillCase> fillCases() {
    return {
        {"DistinctHeadingsEachShown",
         kHeadings,
         {"GRF01(07:00:1)", "GRF02(07:00:2)"},
         {},
         {"GRF01 - График тарификации № 1", "\t\t\t07:00:1", "GRF02 - График тарификации № 2",
          "\t\t\t07:00:2"}},
        {"SharedKnownHeadingShownOnce",
         kHeadings,
         {"ET0PE(1.0)", "ET1PE(2.0)"},
         {},
         {"ET0PE - Энергия", "\t\t\t1.0", "\t\t\t2.0"}},
        {"ContinuationLineStaysUnderItsAddress",
         kHeadings,
         {"EM0PE(1.250)", "(0.125)"},
         {},
         {"EM0PE - Мощность", "\t\t\t1.250", "\t\t\t0.125"}},
        {"UnknownAddressesEachGetAHeading",
         kHeadings,
         {"XXXXX(1)", "YYYYY(2)"},
         {},
         {"XXXXX - Неизвестный параметр", "\t\t\t1", "YYYYY - Неизвестный параметр", "\t\t\t2"}},
        {"AddressComingBackGetsItsHeadingAgain",
         kHeadings,
         {"GRF01(1)", "EM0PE(2)", "GRF01(3)"},
         {},
         {"GRF01 - График тарификации № 1", "\t\t\t1", "EM0PE - Мощность", "\t\t\t2",
          "GRF01 - График тарификации № 1", "\t\t\t3"}},
        {"LeadingContinuationGetsAHeading",
         kHeadings,
         {"(5)", "SPEED(5)"},
         {},
         {" - Неизвестный параметр", "\t\t\t5", "SPEED - Скорость обмена", "\t\t\t5"}},
        {"EnumerationFormatsTheValue",
         kHeadings + kSpeed,
         {"SPEED(5)"},
         {},
         {"SPEED - Скорость обмена", "\t\t\t9600 бод"}},
        {"BitMethodGivesSeveralValueLines",
         kHeadings + kState,
         {"STATE(1)"},
         {},
         {"STATE - Состояние входов", "\t\t\tВход 1 - замкнут", "\t\t\tВход 2 - разомкнут"}},
        {"CompositeWhoseStepsAllRunIsFormatted",
         kHeadings + kCompositeRuns,
         {"ACCES(25-12-05)"},
         {},
         {"ACCES - Доступ", "\t\t\t25.12.05"}},
        {"CompositeThatStopsEarlyShowsTheRawValue",
         kHeadings + kCompositeStops,
         {"ACCES(25-12-05)"},
         {},
         {"ACCES - Доступ", "\t\t\t25-12-05"}},
        {"FailedRequestsAndWrongLinesFollowUnchanged",
         kHeadings + kSpeed,
         {"SPEED(5)", "мусор без скобок", "ET0PE(1.0)"},
         {"ABCDE()~~~(ERR12", "TIME_()~~~<Нет описания>"},
         {"SPEED - Скорость обмена", "\t\t\t9600 бод", "ET0PE - Энергия", "\t\t\t1.0", "",
          "ОШИБОЧНЫЕ ЗАПРОСЫ", "\t\t\tABCDE()~~~(ERR12", "\t\t\tTIME_()~~~<Нет описания>", "",
          "ПАРАМЕТРЫ НЕВЕРНОЙ КОНСТРУКЦИИ", "\t\t\tмусор без скобок"}},
        {"OnlyFailuresGiveOnlyTheirSection",
         kHeadings,
         {},
         {"ABCDE()~~~(ERR12"},
         {"", "ОШИБОЧНЫЕ ЗАПРОСЫ", "\t\t\tABCDE()~~~(ERR12"}},
        {"MissingDescriptionLeavesValuesRawUnderUnknownHeadings",
         "",
         {"SPEED(5)", "SPEED(6)"},
         {},
         {"SPEED - Неизвестный параметр", "\t\t\t5", "\t\t\t6"}},
    };
}

class Fill : public testing::TestWithParam<FillCase> {};

// Comparing std::string values makes a failure print both texts readably.
TEST_P(Fill, GivesTheListText) {
    const FillCase &c = GetParam();
    const DescriptionFile file(c.description);
    const MeterDescription description = file.description();
    const ParamListFill fill(description, formatAnswers(description, c.answers), c.failed);
    EXPECT_EQ(fill.text().toStdString(), c.expected.join('\n').toStdString());
}

// The lambda turns each case name into the test name, so case names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ParamList, Fill, testing::ValuesIn(fillCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// "oops" has no brackets and becomes a malformed line, giving five lines: heading, value, blank,
// section header and the line itself; addressLength 5 is the length of "GRF01".
TEST(ParamListFill, MarksWhatTheWindowColours) {
    const DescriptionFile file(kHeadings);
    const MeterDescription description = file.description();
    const ParamListFill fill(description, formatAnswers(description, {"GRF01(1)", "oops"}), {});
    using Kind = ParamListLine::Kind;
    ASSERT_EQ(fill.lines().size(), 5);
    EXPECT_EQ(fill.lines()[0].kind, Kind::Heading);
    EXPECT_EQ(fill.lines()[0].addressLength, 5);
    EXPECT_EQ(fill.lines()[1].kind, Kind::Value);
    EXPECT_EQ(fill.lines()[2].kind, Kind::Blank);
    EXPECT_EQ(fill.lines()[3].kind, Kind::Section);
    EXPECT_EQ(fill.lines()[4].kind, Kind::Value);
}

// "(7)" takes the address SPEED from the line before it, and since 7 has no entry in kSpeed its
// formatted value is the raw "7". The step callback runs for all three input lines, the malformed
// "bad" included, though only two answers result.
TEST(FormatAnswers, KeepsAddressRawAndFormattedPerLineAndStepsOncePerLine) {
    const DescriptionFile file(kHeadings + kSpeed);
    int steps = 0;
    const FormattedAnswers out =
        formatAnswers(file.description(), {"SPEED(5)", "(7)", "bad"}, [&] { ++steps; });
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(out.answers.size(), 2);
    EXPECT_EQ(out.answers[0].address, "SPEED");
    EXPECT_EQ(out.answers[0].raw, "5");
    EXPECT_EQ(out.answers[0].formatted, QStringList{"9600 бод"});
    EXPECT_EQ(out.answers[1].address, "SPEED");
    EXPECT_EQ(out.answers[1].formatted, QStringList{"7"});
    EXPECT_EQ(out.malformed, QStringList{"bad"});
}

} // namespace

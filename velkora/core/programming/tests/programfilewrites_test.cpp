// A program file writes exactly what it says: a ticked box without its values, with too few of
// them or with values of other parameters is refused with the box named, never filled from the
// editor's defaults; schedules, seasons and exceptional days go in only as far as the file gives
// them; a clock box without a value writes the computer's clock and says so; boxes kept for the
// administrators are refused for other users.
#include "programtesting.h"

#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"
#include "velkora/core/programming/programrequests.h"

#include "elements/contract/tleelement.h"

#include <QRegularExpression>

namespace {

const QString kType = QStringLiteral("kx410v6_3");

// `count` lines ADDR(value).
QStringList repeated(const QString &address, const QString &value, int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(address + u'(' + value + u')');
    return lines;
}

QStringList schedule(int number) {
    return repeated(QStringLiteral("GRF%1").arg(number, 2, 10, QLatin1Char('0')),
                    QStringLiteral("07:00:02"), 8);
}

struct FileCase {
    const char *name;
    QStringList ticked; // addresses of the ticked boxes
    QStringList values; // the value lines of the file
    int level = 0;
    // Either the request lines written (a line "TIME_(*)" stands for any clock time) and the
    // summary, or the beginning of the refusal and a text it names.
    QStringList lines;
    QStringList summary;
    QString refusal;
    QString named;
};

void PrintTo(const FileCase &c, std::ostream *out) {
    *out << c.name;
}

class ProgramFileWrites : public ::testing::TestWithParam<FileCase> {
protected:
    QString fileOf(const FileCase &c) {
        ProgramEditor form(stagedHome(), stagedModules(), 0);
        const std::optional<QString> failure = form.open(kType);
        EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
        QStringList names;
        for (const QString &address : c.ticked)
            names.append(boxOf(form, address)->objectName());
        const QString path = mHome.file("case.sav");
        EXPECT_TRUE(programfile::write(path, programfile::compose(kType, names, c.values)));
        return path;
    }
    TestHome mHome;
};

TEST_P(ProgramFileWrites, AsTheFileSays) {
    const FileCase &c = GetParam();
    const auto result = programRequests(stagedHome(), fileOf(c), stagedModules(), c.level);
    if (!c.refusal.isEmpty()) {
        ASSERT_TRUE(std::holds_alternative<ProgramRequestsError>(result));
        const QString message = std::get<ProgramRequestsError>(result).message;
        EXPECT_TRUE(message.startsWith(c.refusal)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<ProgramRequests>(result))
        << std::get<ProgramRequestsError>(result).message.toStdString();
    const ProgramRequests &requests = std::get<ProgramRequests>(result);
    ASSERT_EQ(requests.lines.size(), c.lines.size()) << requests.lines.join(' ').toStdString();
    qsizetype clockLines = 0;
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (c.lines[i] == "TIME_(*)") {
            EXPECT_TRUE(QRegularExpression("^TIME_\\(\\d\\d:\\d\\d:\\d\\d\\)$")
                            .match(requests.lines[i])
                            .hasMatch());
            ASSERT_EQ(requests.clock.size(), ++clockLines);
            EXPECT_EQ(requests.clock.last().index, i);
            EXPECT_FALSE(requests.clock.last().date);
        } else {
            EXPECT_EQ(requests.lines[i], c.lines[i]);
        }
    }
    EXPECT_EQ(requests.clock.size(), clockLines) << "only the computer's clock is marked";
    EXPECT_EQ(requests.summary, c.summary);
}

const QString kDiffers = QStringLiteral("ERR520\r\nОшибочный формат данных!\r\nПараметр ");

const FileCase kCases[] = {
    {"SpeedWithoutValue", {"SPEED"}, {}, 0, {}, {}, kDiffers, "SPEED"},
    {"ScheduleBoxWithoutLines", {"GRF"}, {"TAVER(15)"}, 0, {}, {}, kDiffers, "GRF"},
    {"SeasonsWithoutLines", {"SESON"}, {}, 0, {}, {}, kDiffers, "SESON"},
    {"PartialSchedule",
     {"GRF"},
     schedule(1).mid(0, 5),
     0,
     {},
     {},
     "Неверный формат параметра!\r\nграфик 1: значений 5 из 8",
     "5 из 8"},
    {"OnlyTheScheduleGivenGoesInAtItsNumber",
     {"GRF"},
     schedule(5),
     0,
     schedule(5),
     {"Графики тарификации (GRF): 5"},
     {},
     {}},
    {"SchedulesAndTheFirstSeasons",
     {"GRF", "SESON"},
     schedule(1) + schedule(2) + repeated("SESON", "01-04-01-01-01-01-01-01-01", 3),
     0,
     schedule(1) + schedule(2) + repeated("SESON", "01-04-01-01-01-01-01-01-01", 3),
     {"Графики тарификации (GRF): 1-2", "Сезонные программы (SESON): 1-3"},
     {},
     {}},
    {"TimeGivenIsWritten", {"TIME_"}, {"TIME_(10:11:12)"}, 0, {"TIME_(10:11:12)"}, {}, {}, {}},
    {"DateGivenIsWritten",
     {"DATE_"},
     {"DATE_(03.24.12.25)"},
     0,
     {"DATE_(03.24.12.25)"},
     {},
     {},
     {}},
    {"TimeWithoutValueIsTheComputersClock", {"TIME_"}, {}, 0, {"TIME_(*)"}, {}, {}, {}},
    {"BadTimeIsRefused",
     {"TIME_"},
     {"TIME_(25:00:00)"},
     0,
     {},
     {},
     "Неверное задание формата времени!",
     "времени"},
    {"RatioForAnAdministrator", {"FCCUR"}, {"FCCUR(0040)"}, 1, {"FCCUR(0040)"}, {}, {}, {}},
    {"RatioRefusedForAUser",
     {"FCCUR", "TAVER"},
     {"FCCUR(0040)", "TAVER(15)"},
     2,
     {},
     {},
     "ERR460\r\nНедостаточно прав",
     "FCCUR"},
};

INSTANTIATE_TEST_SUITE_P(Files, ProgramFileWrites, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Filled from a meter's read, the clock keeps following the computer: the time of the read is
// stale by the time it would be written.
TEST(ClockFromTheMeter, StaysTheComputersClock) {
    ProgramEditor form(stagedHome(), stagedModules(), 0);
    ASSERT_FALSE(form.open(kType));
    form.fill({"TIME_(01:02:03)"}, ProgramEditor::Source::Meter);
    form.setTicked(boxOf(form, "TIME_"), true);
    const ProgramEditor::Gathering gathering = form.gather(false);
    ASSERT_TRUE(gathering.ok);
    ASSERT_EQ(gathering.clock.size(), 1);
    EXPECT_NE(gathering.lines.value(0), "TIME_(01:02:03)");
}

} // namespace

/*
 * Tests the season program module through its loaded library, with an element read from a layout
 * record of seven day types, 36 schedules and 12 programs. The fixture loads the module once,
 * places a fresh element for each test and catches message boxes, so refusals are checked as
 * texts. Parameterized cases run SetData then GetData to check that values come back, and feed
 * refused values to check that nothing changes. The other tests drive the grid, date field,
 * navigation and clear buttons and check the SESON requests GetData produces.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/editkit/testkit/tlemoduletest.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TLEModule &module() {
    // Function static: the library is loaded once and shared by every test.
    static TLEModule seasons("tleseson.so");
    return seasons;
}

const QString kBadDate = "Неверный формат даты!\r\n";
const QString kBadStructure = "Ошибка структуры данных!";
// The value of an unset program for seven day types: date 00-00 and seven zero schedules.
const QString kNone = "00-00-00-00-00-00-00-00-00";
// Grid colours: kTeal marks the chosen schedule of a day type, kTurquoise the schedules before it,
// and white the rest.
const QColor kTeal(0, 128, 128);
const QColor kTurquoise(96, 224, 208);

// A season program element as the programming layouts store it.
QString record() {
    // RowCnt 7 matches the seven captions, and ProgCount 12 matches the 12 values of meterValues.
    return "object LESeson1: TLESeson\n  Tag = 2\n  Left = 210\n  Top = 40\n  Width = 666\n"
           "  Height = 216\n  ParentCB = 'LECheckBox31'\n  ProgCount = 12\n  RowCnt = 7\n"
           "  ColCnt = 36\n  ItemList.Strings = (\n    'Вс'\n    'Пн'\n    'Вт'\n    'Ср'\n"
           "    'Чт'\n    'Пт'\n    'Сб')\nend\n";
}

// SESON as a kx410 meter holds it: three programs set, the rest empty.
QStringList meterValues() {
    // Three set programs followed by nine unset ones, 12 in all.
    QStringList values{"01-01-02-01-01-01-01-01-02", "01-04-02-01-01-01-01-01-02",
                       "01-10-03-01-01-01-01-01-03"};
    while (values.size() < 12)
        values.append(kNone);
    return values;
}

QStringList requestsOf(const QStringList &values) {
    QStringList lines;
    for (const QString &value : values)
        lines.append("SESON(" + value + ")");
    return lines;
}

class SeasonPrograms : public testing::Test {
protected:
    void SetUp() override {
        // If the library is missing, each test fails with the loader's message.
        ASSERT_TRUE(module().loaded) << module().library.errorString().toStdString();
        placed = std::make_unique<PlacedElement>(readElement(record()));
        ASSERT_TRUE(placed->element);
    }
    TLEElement *element() const { return placed->element; }
    template <class T> T *control(const char *name) const { return childNamed<T>(element(), name); }
    QTableWidget *grid() const { return control<QTableWidget>("Grid"); }
    QColor colour(int row, int column) const {
        return grid()->item(row, column)->background().color();
    }
    QStringList gathered(bool *ok = nullptr) const {
        QStringList lines;
        // save is false, so the values are checked before they are added.
        const bool result = module().getData("SESON(", ")", element(), lines, false);
        // Callers that pass ok check the result themselves; otherwise a false result fails the
        // test.
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return lines;
    }
    void load(QStringList values) { ASSERT_TRUE(module().setData(element(), values)); }
    void typeDate(const QString &text) {
        auto *date = control<QLineEdit>("DateEdit");
        date->clear();
        QTest::keyClicks(date, text);
    }

    std::unique_ptr<PlacedElement> placed;
    MessageCatcher messages;
};

TEST_F(SeasonPrograms, ModuleDescribesItsClass) {
    QString name;
    module().getDllClass(name);
    EXPECT_EQ(name, "TLESeson");
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    EXPECT_EQ(module().getCType(), 0);
    TLEPaletteRecord palette;
    EXPECT_EQ(module().setButton(palette), -1);
    EXPECT_EQ(palette.classHint, "TLESeson|Создание сезонов");
    EXPECT_FALSE(palette.picture.isNull());
    QStringList captions;
    module().getPropList(&captions);
    EXPECT_EQ(captions, QStringList({"ColCnt=Кол-во колонок", "ParentCB=Родитель",
                                     "ProgCount=Кол-во программ", "RowCnt=Кол-во строк",
                                     "Height=Высота", "Left=Слева", "Width=Ширина", "Top=Сверху",
                                     "Hint=Подсказка", "AItemList=Дни"}));
    QStringList lists;
    module().getStringsList(&lists);
    EXPECT_EQ(lists, QStringList{"AItemList"});
    QStringList days{"old"};
    module().setListData(true, "AItemList", element(), days);
    // Reading replaced the caller's "old" with the seven captions.
    EXPECT_EQ(days, QStringList({"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"}));
    QStringList weekdays{"1", "2", "3", "4", "5", "6", "7"};
    module().setListData(false, "AItemList", element(), weekdays);
    // Writing captions rewrites the header column, so grid row 2 shows the second caption.
    EXPECT_EQ(grid()->item(2, 0)->text(), "2");
}

TEST_F(SeasonPrograms, PropertiesInStreamOrderWithClassDefaults) {
    const auto seasons = TLEClassRegistry::create("TLESeson");
    QStringList names;
    for (const TLEProperty &property : seasons->publishedProperties().entries())
        names.append(property.name);
    EXPECT_EQ(names, QStringList({"Tag", "Left", "Top", "Width", "Height", "ParentCB", "ProgCount",
                                  "RowCnt", "ColCnt", "ItemList", "AItemList", "CType", "CMode",
                                  "Active", "ActSave", "Hint", "Enabled"}));
    // A default element is 361 wide and 18·3+72+18 high; with 7 rows and 36 columns it grows to
    // the record's 666 by 216.
    EXPECT_EQ(seasons->bounds(), (TLEBounds{0, 0, 361, 18 * 3 + 72 + 18}));
    EXPECT_EQ(seasons->propertyOr<int>(u"ProgCount", 0), 36);
    seasons->writeProperty(u"RowCnt", 7);
    seasons->writeProperty(u"ColCnt", 36);
    EXPECT_EQ(seasons->bounds(), (TLEBounds{0, 0, 666, 216}));
    // ColCnt above 99 is limited to 99.
    seasons->writeProperty(u"ColCnt", 120);
    EXPECT_EQ(seasons->propertyOr<int>(u"ColCnt", 0), 99);
    EXPECT_EQ(element()->bounds(), (TLEBounds{210, 40, 666, 216}));
}

struct RoundTrip {
    const char *name;
    QStringList in;
    QStringList sent;
    qsizetype left; // values left on the list
};

// Pads the given values with unset programs up to 12.
QStringList withFirst(const QStringList &first) {
    QStringList values = first;
    while (values.size() < 12)
        values.append(kNone);
    return values;
}

const RoundTrip kRoundTrips[] = {
    {"MeterValues", meterValues(), meterValues(), 0},
    {"DateZeroIsNotSet", withFirst({"00-00-01-01-01-01-01-01-01"}),
     withFirst({"00-00-01-01-01-01-01-01-01"}), 0},
    {"ShortDateIsWrittenWithTwoDigits", withFirst({"1-4-36-00-00-00-00-00-01"}),
     withFirst({"01-04-36-00-00-00-00-00-01"}), 0},
    {"TwentyNinthOfFebruary", withFirst({"29-02-01-01-01-01-01-01-01"}),
     withFirst({"29-02-01-01-01-01-01-01-01"}), 0},
    {"EmptySchedulesAreSentAsZeros", withFirst({"01-04-"}), withFirst({"01-04-" + kNone.mid(6)}),
     0},
    {"FewerValuesSendOnlyThose", {"01-05-01-01-01-01-01-01-01"}, {"01-05-01-01-01-01-01-01-01"}, 0},
    {"ExtraValuesStayOnTheList", meterValues() + QStringList{"x", "y"}, meterValues(), 2},
};

class RoundTrips : public SeasonPrograms, public testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTrips, SetDataThenGetDataSendsTheValues) {
    const RoundTrip &c = GetParam();
    QStringList values = c.in;
    // SetData consumes the values it takes; GetData must then give the requests for c.sent without
    // any message.
    EXPECT_TRUE(module().setData(element(), values));
    EXPECT_EQ(values.size(), c.left);
    EXPECT_EQ(gathered(), requestsOf(c.sent));
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTrips, testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

struct Refusal {
    const char *name;
    QString bad;
    QString message;
};

// Date errors show the day and month as given, joined by '.'; every other refusal shows the
// structure message.
const Refusal kRefusals[] = {
    {"DayThatDoesNotExist", "31-02-01-01-01-01-01-01-01", kBadDate + "31.02"},
    {"DateNotANumber", "1a-04-01-01-01-01-01-01-01", kBadDate + "1a.04"},
    {"OneDashOnly", "01-04", kBadStructure},
    {"ScheduleNotANumber", "01-04-a1-01-01-01-01-01-01", kBadStructure},
    {"ScheduleBeyondTheColumns", "01-04-37-01-01-01-01-01-01", kBadStructure},
    {"TooFewDayTypes", "01-04-01-01-01-01-01-01", kBadStructure},
    {"OneDigitSchedule", "01-04-1-01-01-01-01-01-01", kBadStructure},
};

class Refusals : public SeasonPrograms, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, LeaveTheProgramsAndTheValues) {
    const Refusal &c = GetParam();
    load(meterValues());
    // The bad value is the third; the two good values before it must not be applied either.
    QStringList values = withFirst({"01-03-01-01-01-01-01-01-01", "01-06-01-01-01-01-01-01-01"});
    values[2] = c.bad;
    const QStringList given = values;
    // A refusal is all or nothing: one message, an unchanged list, and the programs loaded before
    // it are still the ones sent.
    EXPECT_FALSE(module().setData(element(), values));
    EXPECT_EQ(messages.texts(), QStringList{c.message});
    EXPECT_EQ(values, given);
    EXPECT_EQ(gathered(), requestsOf(meterValues()));
}

INSTANTIATE_TEST_SUITE_P(Values, Refusals, testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// The meter takes the programs by position: those after the last one set keep what it holds.
TEST_F(SeasonPrograms, UntouchedProgramsAreNotSent) {
    // A fresh element sends nothing.
    EXPECT_TRUE(gathered().isEmpty());
    control<QToolButton>("NextBtn")->click();
    control<QToolButton>("NextBtn")->click();
    clickCell(grid(), 1, 2);
    // Programs 1 and 2 go out unset because they come before program 3, whose first day type got
    // schedule 02 from the click on grid row 1, column 2.
    EXPECT_EQ(gathered(), requestsOf({kNone, kNone, "00-00-02-00-00-00-00-00-00"}));
}

TEST_F(SeasonPrograms, GridShowsTheChosenScheduleOfEachDayType) {
    // Day type 1 has schedule 01, type 2 has 03 and type 7 has 00; the date 00-00 leaves the date
    // field empty.
    load(withFirst({"00-00-01-03-01-01-01-01-00"}));
    EXPECT_TRUE(control<QLineEdit>("DateEdit")->text().isEmpty());
    EXPECT_EQ(colour(1, 1), kTeal);
    EXPECT_EQ(colour(1, 2), Qt::white);
    EXPECT_EQ(colour(2, 1), kTurquoise);
    EXPECT_EQ(colour(2, 2), kTurquoise);
    EXPECT_EQ(colour(2, 3), kTeal);
    EXPECT_EQ(colour(2, 4), Qt::white);
    EXPECT_EQ(colour(7, 1), Qt::white);
}

TEST_F(SeasonPrograms, ClickAssignsAScheduleAndTheCornerClearsTheProgram) {
    // Grid row 2 is the second day type, so column 12 sets its schedule to 12.
    clickCell(grid(), 2, 12);
    EXPECT_EQ(gathered().first(), "SESON(00-00-00-12-00-00-00-00-00)");
    EXPECT_EQ(colour(2, 12), kTeal);
    EXPECT_EQ(colour(2, 11), kTurquoise);
    typeDate("1.4");
    // The corner cell clears the whole current program: date, schedules and colours.
    clickCell(grid(), 0, 0);
    EXPECT_TRUE(control<QLineEdit>("DateEdit")->text().isEmpty());
    EXPECT_EQ(gathered().first(), "SESON(" + kNone + ")");
    EXPECT_EQ(colour(2, 12), Qt::white);
}

TEST_F(SeasonPrograms, TypedDatesAreSentAsDayAndMonthAndCheckedWhenLeavingTheProgram) {
    typeDate("1.4");
    EXPECT_EQ(gathered().first(), "SESON(01-04-00-00-00-00-00-00-00)");
    control<QToolButton>("NextBtn")->click();
    // A bad date on program 2: moving to the last program shows the date message and stays on
    // program 2.
    typeDate("31.02");
    control<QToolButton>("LastBtn")->click();
    EXPECT_EQ(messages.texts(), QStringList{kBadDate + "31.02"});
    EXPECT_EQ(control<QComboBox>("NumberList")->currentText(), "2");
    // The caught messages are cleared so the next check sees only what GetData shows.
    messages.messages.clear();
    bool ok = true;
    // GetData refuses too, sends nothing and shows the same message, and the bad text stays in the
    // date field.
    EXPECT_TRUE(gathered(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(messages.texts(), QStringList{kBadDate + "31.02"});
    EXPECT_EQ(control<QComboBox>("NumberList")->currentText(), "2");
    EXPECT_EQ(control<QLineEdit>("DateEdit")->text(), "31.02");
}

TEST_F(SeasonPrograms, DateDialogWritesDayAndMonth) {
    WhenShown dialog("DateForm", [](QDialog &form) {
        // Runs when the dialog appears: selects 5 October 2025 and presses OK, and the field gets
        // the day and month only.
        childNamed<QCalendarWidget>(&form, "Calendar")->setSelectedDate(QDate(2025, 10, 5));
        childNamed<QPushButton>(&form, "OkBtn")->click();
    });
    control<QToolButton>("DateBtn")->click();
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(control<QLineEdit>("DateEdit")->text(), "05.10");
    EXPECT_EQ(gathered().first(), "SESON(05-10-00-00-00-00-00-00-00)");
}

TEST_F(SeasonPrograms, ClearingAllProgramsAsksFirst) {
    load(meterValues());
    // Answering No to the warning leaves every program; answering Yes clears all 12 and the date
    // field.
    messages.answer = QMessageBox::No;
    control<QToolButton>("ClearAllBtn")->click();
    EXPECT_EQ(messages.texts(), QStringList{"Удалить все данные?"});
    EXPECT_EQ(messages.messages.front().icon, QMessageBox::Warning);
    EXPECT_EQ(gathered(), requestsOf(meterValues()));
    messages.answer = QMessageBox::Yes;
    control<QToolButton>("ClearAllBtn")->click();
    EXPECT_EQ(gathered(), requestsOf(QStringList(12, kNone)));
    EXPECT_TRUE(control<QLineEdit>("DateEdit")->text().isEmpty());
}

TEST_F(SeasonPrograms, ClearingOneProgramLeavesTheOthers) {
    load(meterValues());
    control<QToolButton>("NextBtn")->click();
    // Clear acts only on the current program, the second one after NextBtn.
    control<QToolButton>("ClearBtn")->click();
    QStringList expected = meterValues();
    expected[1] = kNone;
    EXPECT_EQ(gathered(), requestsOf(expected));
}

} // namespace

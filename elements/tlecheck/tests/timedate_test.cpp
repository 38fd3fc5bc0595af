// The time/date element: the computer's clock in "система" mode, typed values under the masks,
// the 1 s clock driven by hand, and nothing kept in a program file.
#include "editmodules.h"

#include "elements/contract/tleelement.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <gtest/gtest.h>

namespace {

// Box texts for a refused time and a refused date, matched exactly.
const QString kBadTime = "Неверное задание формата времени!";
const QString kBadDate = "Неверное задание формата даты!";

// Wednesday 24 December 2025, 09:05:00.
const QDateTime kMoment(QDate(2025, 12, 24), QTime(9, 5, 0));

// kind goes in through %1 as the TimeDate value, tdTime or tdDate. The rest of the record follows
// what the editor writes.
std::unique_ptr<TLEElement> readTimeDate(const char *kind) {
    return readElement(QString("object LETimDt1: TLETimDt\n  Tag = 1\n  Left = 220\n"
                               "  Top = 20\n  Width = 81\n  Height = 57\n"
                               "  ParentCB = 'LECheckBox1'\n  TimeDate = %1\nend\n")
                           .arg(kind));
}

// setClockMoment is called through the meta-object by name, so it must stay invokable with a
// QDateTime argument. An invalid QDateTime makes the element use the computer's clock, as
// ComputerClockIsUsedWithoutAFixedMoment shows. A failing ASSERT here only returns from this
// helper.
void setMoment(TLEElement &element, const QDateTime &moment) {
    ASSERT_TRUE(QMetaObject::invokeMethod(&element, "setClockMoment", Q_ARG(QDateTime, moment)));
}

// As the program editor places it, with the clock standing at `moment`.
std::unique_ptr<TLEElement> placed(const char *kind, const QDateTime &moment = kMoment) {
    // The moment is set before Active 1, so the first value shown already comes from it. show()
    // lets the simulated clicks and typing reach the children, and a failed read returns null for
    // the caller's ASSERT.
    auto element = readTimeDate(kind);
    if (!element)
        return nullptr;
    setMoment(*element, moment);
    element->writeProperty(u"Active", 1);
    element->show();
    return element;
}

QLineEdit *field(TLEElement &element) {
    return element.findChild<QLineEdit *>("MaskEdit");
}
QCheckBox *systemBox(TLEElement &element) {
    return element.findChild<QCheckBox *>("SystemCheckBox");
}
// The element's 1 s timer, found by its object name.
QTimer *clock(TLEElement &element) {
    return element.findChild<QTimer *>("ClockTimer");
}

// One tick of the element's own timer, without waiting for it.
void tick(TLEElement &element) {
    // Sending a QTimerEvent with the timer's own id makes QTimer emit timeout at once, so the
    // display updates without a real second passing. The timer must be running, which the assert
    // checks.
    QTimer *timer = clock(element);
    ASSERT_TRUE(timer && timer->isActive());
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
}

void clickSystem(TLEElement &element) {
    // A left click at a point inside the box's 65 by 17 rectangle toggles it as a user would.
    QTest::mouseClick(systemBox(element), Qt::LeftButton, {}, QPoint(6, 8));
}

// --- values

struct TimeDateCase {
    const char *name;
    const char *kind;
    const char *address;
    const char *typed; // null: "система" stays checked
    // true asks for the stored form; every such row expects false and no line.
    bool save;
    QStringList lines;
    bool result;
    QStringList messages;
    QString fieldAfter; // empty: not checked
};

// Failures name the row.
void PrintTo(const TimeDateCase &c, std::ostream *os) {
    *os << c.name;
}

// A date is written as a two-digit weekday, with Sunday as 00 and Saturday as 06, then the date as
// dd.MM.yy. A short typed day or hour gets its leading zero back, both in the line and in the
// field.
const TimeDateCase kValues[] = {
    {"SystemTimeIsTheClock", "tdTime", "TIME_", nullptr, false, {"TIME_(09:05:00)"}, true, {}, {}},
    {"SystemDateOfAWednesday",
     "tdDate",
     "DATE_",
     nullptr,
     false,
     {"DATE_(03.24.12.25)"},
     true,
     {},
     "24.12.25"},
    {"TypedTimeGetsItsLeadingZero",
     "tdTime",
     "TIME_",
     "9:05:00",
     false,
     {"TIME_(09:05:00)"},
     true,
     {},
     "09:05:00"},
    {"TypedTimeFullLength",
     "tdTime",
     "TIME_",
     "23:59:59",
     false,
     {"TIME_(23:59:59)"},
     true,
     {},
     "23:59:59"},
    {"TypedHourTwentyFiveFails", "tdTime", "TIME_", "25:00:00", false, {}, false, {kBadTime}, {}},
    {"EmptyTimeFails", "tdTime", "TIME_", "", false, {}, false, {kBadTime}, {}},
    {"TypedThirtyFirstOfFebruaryFails",
     "tdDate",
     "DATE_",
     "31.02.25",
     false,
     {},
     false,
     {kBadDate},
     {}},
    {"TypedLeapDayIsAThursday",
     "tdDate",
     "DATE_",
     "29.02.24",
     false,
     {"DATE_(04.29.02.24)"},
     true,
     {},
     "29.02.24"},
    {"TypedSundayIsDayZero",
     "tdDate",
     "DATE_",
     "28.12.25",
     false,
     {"DATE_(00.28.12.25)"},
     true,
     {},
     "28.12.25"},
    {"TypedShortDateIsASaturday",
     "tdDate",
     "DATE_",
     "1.03.25",
     false,
     {"DATE_(06.01.03.25)"},
     true,
     {},
     "01.03.25"},
    {"SavedSystemTimeAddsNothing", "tdTime", "TIME_", nullptr, true, {}, false, {}, {}},
    {"SavedTypedDateAddsNothing", "tdDate", "DATE_", "01.03.25", true, {}, false, {}, {}},
};

using TimeDateValues = ElementTable<TimeDateCase>;

// For typed rows the system box is cleared first, which makes the field editable. The prefilled
// value is then removed before the row's text is set.
TEST_P(TimeDateValues, GetData) {
    const TimeDateCase &c = GetParam();
    const auto element = placed(c.kind);
    ASSERT_TRUE(element);
    if (c.typed) {
        clickSystem(*element);
        ASSERT_FALSE(systemBox(*element)->isChecked());
        field(*element)->selectAll();
        field(*element)->del();
        field(*element)->setText(c.typed);
    }
    QStringList lines{"ET0PE()"};
    // getData may also rewrite the field, which fieldAfter checks; an empty fieldAfter leaves the
    // field unchecked.
    EXPECT_EQ(timeDates().getData(QString(c.address) + "(", ")", element.get(), lines, c.save),
              c.result);
    EXPECT_EQ(lines, QStringList{"ET0PE()"} + c.lines);
    EXPECT_EQ(takeMessages(), c.messages);
    if (!c.fieldAfter.isEmpty()) {
        EXPECT_EQ(field(*element)->text(), c.fieldAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(TimeDate, TimeDateValues, testing::ValuesIn(kValues), kCaseName);

// --- the widget

using TimeDates = ElementTest;

// Before placing, both children are disabled, the field is read-only and the box starts checked.
// The clock has its 1000 ms interval but is not running, and the field sits above the box inside
// the 81 by 57 panel.
TEST_F(TimeDates, CreatedAsADisabledPanelFollowingTheComputer) {
    const auto element = readTimeDate("tdTime");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->size(), QSize(81, 57));
    EXPECT_FALSE(field(*element)->isEnabled());
    EXPECT_TRUE(field(*element)->isReadOnly());
    EXPECT_EQ(field(*element)->geometry(), QRect(8, 8, 65, 21));
    EXPECT_EQ(systemBox(*element)->text(), "система");
    EXPECT_TRUE(systemBox(*element)->isChecked());
    EXPECT_FALSE(systemBox(*element)->isEnabled());
    EXPECT_EQ(systemBox(*element)->geometry(), QRect(8, 32, 65, 17));
    EXPECT_FALSE(clock(*element)->isActive());
    EXPECT_EQ(clock(*element)->interval(), 1000);
}

TEST_F(TimeDates, PlacedTimeRunsTheClockOnceASecond) {
    const auto element = placed("tdTime");
    ASSERT_TRUE(element);
    EXPECT_TRUE(field(*element)->isEnabled());
    EXPECT_TRUE(systemBox(*element)->isEnabled());
    EXPECT_TRUE(field(*element)->isReadOnly());
    EXPECT_EQ(field(*element)->text(), "09:05:00");
    EXPECT_TRUE(clock(*element)->isActive());

    // The moment moves on one second and one tick shows it: 09:05:00 becomes 09:05:01.
    setMoment(*element, kMoment.addSecs(1));
    tick(*element);
    EXPECT_EQ(field(*element)->text(), "09:05:01");

    // Placing it again restarts nothing.
    const int timerId = clock(*element)->timerId();
    // Writing Active 1 again keeps the same timer id, so the timer is not restarted.
    element->writeProperty(u"Active", 1);
    EXPECT_EQ(clock(*element)->timerId(), timerId);

    // Active 0 stops the clock and disables both children.
    element->writeProperty(u"Active", 0);
    EXPECT_FALSE(clock(*element)->isActive());
    EXPECT_FALSE(field(*element)->isEnabled());
    EXPECT_FALSE(systemBox(*element)->isEnabled());
}

// A date in system mode shows the moment's date with no mask and runs no clock.
TEST_F(TimeDates, PlacedDateShowsTodayWithoutAClock) {
    const auto element = placed("tdDate");
    ASSERT_TRUE(element);
    EXPECT_EQ(field(*element)->text(), "24.12.25");
    EXPECT_TRUE(field(*element)->inputMask().isEmpty());
    EXPECT_FALSE(clock(*element)->isActive());
}

// Clearing system stops the clock, lifts read-only and sets the mask 09:99:99;_, keeping the
// current time as the starting text. In that mask the first hour digit is optional (0), the others
// are required (9), and _ is the blank.
TEST_F(TimeDates, ClearingSystemPrefillsAnEditableTimeUnderItsMask) {
    const auto element = placed("tdTime");
    ASSERT_TRUE(element);
    clickSystem(*element);
    EXPECT_FALSE(field(*element)->isReadOnly());
    EXPECT_FALSE(clock(*element)->isActive());
    EXPECT_EQ(field(*element)->inputMask(), "09:99:99;_");
    EXPECT_EQ(field(*element)->text(), "09:05:00");

    // The user edits it: the first digit of the hour may be left empty.
    field(*element)->setFocus();
    field(*element)->setCursorPosition(0);
    // Delete at position 0 blanks the optional digit, so the text starts "9:". Typing at position
    // 3 overwrites the minutes, giving "9:47:00".
    QTest::keyClick(field(*element), Qt::Key_Delete);
    field(*element)->setCursorPosition(3);
    QTest::keyClicks(field(*element), "47");
    EXPECT_EQ(field(*element)->text(), "9:47:00");
    QStringList lines;
    // getData pads the hour back to two digits and writes the padded value into the field as well.
    EXPECT_TRUE(timeDates().getData("TIME_(", ")", element.get(), lines, false));
    EXPECT_EQ(lines, QStringList{"TIME_(09:47:00)"});
    EXPECT_EQ(field(*element)->text(), "09:47:00");

    // Checking system again restores read-only, removes the mask and restarts the clock.
    clickSystem(*element);
    EXPECT_TRUE(field(*element)->isReadOnly());
    EXPECT_TRUE(field(*element)->inputMask().isEmpty());
    EXPECT_TRUE(clock(*element)->isActive());
}

TEST_F(TimeDates, ClearingSystemPrefillsAnEditableDateUnderItsMask) {
    const auto element = placed("tdDate");
    ASSERT_TRUE(element);
    clickSystem(*element);
    EXPECT_FALSE(field(*element)->isReadOnly());
    EXPECT_EQ(field(*element)->inputMask(), "09.99.99;_");
    EXPECT_EQ(field(*element)->text(), "24.12.25");
    EXPECT_FALSE(clock(*element)->isActive());

    // The moment changes while system is off. Checking it again shows the new moment's date at
    // once, so the field is refilled from the moment and not from what was shown.
    setMoment(*element, QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1)));
    clickSystem(*element);
    EXPECT_TRUE(field(*element)->isReadOnly());
    EXPECT_TRUE(field(*element)->inputMask().isEmpty());
    EXPECT_EQ(field(*element)->text(), "02.01.26");
    EXPECT_FALSE(clock(*element)->isActive());
}

// In system mode each getData writes the moment of the call, and the text put into the field is
// ignored.
TEST_F(TimeDates, SystemWritesTheMomentOfWritingWhateverTheField) {
    const auto element = placed("tdTime");
    ASSERT_TRUE(element);
    QStringList lines;
    ASSERT_TRUE(timeDates().getData("TIME_(", ")", element.get(), lines, false));
    setMoment(*element, kMoment.addSecs(4));
    field(*element)->setText("11:11:11");
    ASSERT_TRUE(timeDates().getData("TIME_(", ")", element.get(), lines, false));
    EXPECT_EQ(lines, (QStringList{"TIME_(09:05:00)", "TIME_(09:05:04)"}));
}

// The mask follows the TimeDate kind even before placing, and it changes when the property is
// rewritten.
TEST_F(TimeDates, TimeDateKindSetsTheFieldMask) {
    const auto element = readTimeDate("tdDate");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->propertyOr<int>(u"TimeDate", -1), int(TLE::tdDate));
    EXPECT_EQ(field(*element)->inputMask(), "09.99.99;_");
    element->writeProperty(u"TimeDate", int(TLE::tdTime));
    EXPECT_EQ(field(*element)->inputMask(), "09:99:99;_");
}

// ActSave 0 hides both children, and 1 shows them again.
TEST_F(TimeDates, ActSaveTakesThePartsOffThePanelAndBack) {
    const auto element = placed("tdTime");
    ASSERT_TRUE(element);
    element->writeProperty(u"ActSave", 0);
    EXPECT_FALSE(field(*element)->isVisible());
    EXPECT_FALSE(systemBox(*element)->isVisible());
    element->writeProperty(u"ActSave", 1);
    EXPECT_TRUE(field(*element)->isVisible());
    EXPECT_TRUE(systemBox(*element)->isVisible());
}

// A program file's time or date is the one written: the field leaves the computer's clock.
TEST_F(TimeDates, SetDataTakesTheValueAndLeavesTheComputersClock) {
    // Each expected line also gives the value to load. mid(6) drops the six characters of "TIME_("
    // or "DATE_(" and chopped(1) drops the ")", so "TIME_(10:11:12)" loads "10:11:12"; the date
    // value keeps its weekday code.
    const std::pair<const char *, QStringList> cases[] = {{"tdTime", {"TIME_(10:11:12)"}},
                                                          {"tdDate", {"DATE_(03.24.12.25)"}}};
    for (const auto &[kind, expected] : cases) {
        const auto element = placed(kind);
        ASSERT_TRUE(element);
        EXPECT_TRUE(element->propertyOr<bool>(u"System", false));
        QStringList none;
        EXPECT_FALSE(timeDates().setData(element.get(), none)) << "no value: nothing changes";
        EXPECT_TRUE(systemBox(*element)->isChecked());
        const QString line = expected.first();
        QStringList values{line.mid(6).chopped(1), "next"};
        // A loaded value clears both the system box and the System property, and the list loses
        // only its first entry.
        EXPECT_TRUE(timeDates().setData(element.get(), values));
        EXPECT_EQ(values, QStringList{"next"});
        EXPECT_FALSE(systemBox(*element)->isChecked());
        EXPECT_FALSE(element->propertyOr<bool>(u"System", true));
        // Moving the clock three days on changes nothing: the written line is still the loaded
        // value.
        setMoment(*element, kMoment.addDays(3));
        QStringList lines;
        ASSERT_TRUE(timeDates().getData(line.left(6), ")", element.get(), lines, false));
        EXPECT_EQ(lines, expected);
    }
    const auto element = placed("tdTime");
    QStringList bad{"25:00:00"};
    // A bad value shows kBadTime, returns false and leaves the element on the computer's clock.
    EXPECT_FALSE(timeDates().setData(element.get(), bad));
    EXPECT_EQ(takeMessages(), QStringList{kBadTime});
    EXPECT_TRUE(systemBox(*element)->isChecked());
}

TEST_F(TimeDates, ComputerClockIsUsedWithoutAFixedMoment) {
    const auto element = placed("tdDate");
    ASSERT_TRUE(element);
    // An invalid moment makes the element read the computer's date. The date is sampled before and
    // after the call, so a change of day during the call still matches.
    setMoment(*element, QDateTime());
    const QDate before = QDate::currentDate();
    QStringList lines;
    ASSERT_TRUE(timeDates().getData("DATE_(", ")", element.get(), lines, false));
    const QDate after = QDate::currentDate();
    ASSERT_EQ(lines.size(), 1);
    // Offset 9 skips the six characters of "DATE_(" and the weekday code with its dot, leaving the
    // eight characters of dd.MM.yy.
    const QString written = lines.front().mid(9, 8);
    EXPECT_TRUE(written == before.toString("dd.MM.yy") || written == after.toString("dd.MM.yy"))
        << qPrintable(lines.front());
}

} // namespace

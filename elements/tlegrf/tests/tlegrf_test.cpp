/*
 * Exercises the tariff schedule element module through its exported entry points and its placed
 * widgets. One shared module is loaded for all tests. Each test builds an element from a stored
 * record and places it, feeds meter values through setData, and reads request lines back through
 * getData with the "GRF(" prefix and ")" suffix, comparing them with requestsOf. Two parameterised
 * suites cover values that must round-trip unchanged and values that must be refused with a
 * message. The other tests drive the grid, time editor, time dialog, copy and paste, and the
 * schedule-choice dialog by object name.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/editkit/testkit/tlemoduletest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TLEModule &module() {
    // A function-local static loads the library once, on first use, and keeps it loaded for every
    // later test.
    static TLEModule grf("tlegrf.so");
    return grf;
}

const QString kBadFormat = "Неверный формат параметра!\r\n";

// A tariff schedule element as the kx410 programming layout stores it, with `extra` properties.
QString record(const QString &extra = {}) {
    // ProgCount 36 and RowCnt 8 give 288 points, and five tariff names make codes 0 … 4 valid;
    // extra is inserted just before "end" to add properties such as AddTarif or IncTarif.
    return "object LEGRF1: TLEGRF\n  Tag = 2\n  Left = 8\n  Top = 40\n  Width = 193\n"
           "  Height = 292\n  ParentCB = 'LECheckBox30'\n  ProgCount = 36\n  RowCnt = 8\n"
           "  TarifList.Strings = (\n    'нет'\n    'льг'\n    'п/п'\n    'пик'\n    'рез')\n" +
           extra + "end\n";
}

// The values of GRF01 … GRF36 as a kx410 meter holds them: four schedules set, the rest zero.
QStringList kx410Values() {
    // The first 18 values plus six "23:00:01" fill schedules 1 to 3 (24 values), eight "00:00:04"
    // make schedule 4, and the loop pads with zeros to 36 schedules of 8.
    QStringList values{"00:00:01", "07:00:02", "10:00:03", "17:00:02", "21:00:03", "23:00:01",
                       "23:00:01", "23:00:01", "00:00:01", "08:00:02", "11:00:03", "15:00:02",
                       "18:00:03", "21:00:02", "23:00:01", "23:00:01", "00:00:01", "07:00:02"};
    for (int i = 0; i < 6; ++i)
        values.append("23:00:01");
    for (int i = 0; i < 8; ++i)
        values.append("00:00:04");
    while (values.size() < 36 * 8)
        values.append("00:00:00");
    return values;
}

// "GRFnn(value)" for every value in order, eight per schedule.
QStringList requestsOf(const QStringList &values, int points = 8) {
    QStringList lines;
    for (qsizetype i = 0; i < values.size(); ++i)
        lines.append(QString("GRF%1(%2)").arg(i / points + 1, 2, 10, QChar('0')).arg(values[i]));
    return lines;
}

QStringList gathered(TLEElement *element, bool save = false) {
    // The leading line checks that getData adds to the list instead of replacing it; it is dropped
    // before the schedule lines are returned.
    QStringList lines{"TIME_(12:00:00)"};
    EXPECT_TRUE(module().getData("GRF(", ")", element, lines, save));
    lines.removeFirst();
    return lines;
}

class TariffSchedules : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().loaded) << module().library.errorString().toStdString();
    }
    // The element placed on a page and given Active 1, as the program editor does.
    void place(const QString &extra = {}) {
        placed = std::make_unique<PlacedElement>(readElement(record(extra)));
        ASSERT_TRUE(placed->element);
    }
    TLEElement *element() const { return placed->element; }
    template <class T> T *control(const char *name) const { return childNamed<T>(element(), name); }
    QTableWidget *grid() const { return control<QTableWidget>("Grid"); }
    QString cell(int row, int column) const { return grid()->item(row, column)->text(); }
    // values is taken by value, so setData may empty this copy without touching the caller's list.
    void load(QStringList values) { ASSERT_TRUE(module().setData(element(), values)); }

    std::unique_ptr<PlacedElement> placed;
    MessageCatcher messages;
};

TEST_F(TariffSchedules, ModuleDescribesItsClass) {
    QString name;
    module().getDllClass(name);
    EXPECT_EQ(name, "TLEGRF");
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    EXPECT_EQ(module().getCType(), 0);
    EXPECT_EQ(module().getQRType, nullptr);
    TLEPaletteRecord palette;
    palette.field2 = "kept";
    // setButton fills page, hint and picture but must leave field2, which the test marks as
    // "kept".
    EXPECT_EQ(module().setButton(palette), -1);
    EXPECT_EQ(palette.page, "Общие");
    EXPECT_EQ(palette.classHint, "TLEGRF|Создание графиков тарификации");
    EXPECT_EQ(palette.field2, "kept");
    EXPECT_FALSE(palette.picture.isNull());
    QStringList captions{"old"};
    module().getPropList(&captions);
    EXPECT_EQ(captions,
              QStringList({"ATarifList=Названия тарифов", "AddTarif=Полный формат",
                           "ParentCB=Родитель", "ProgCount=Кол-во программ", "RowCnt=Кол-во строк",
                           "Height=Высота", "Left=Слева", "Width=Ширина", "Top=Сверху",
                           "Hint=Подсказка", "IncTarif=Смещение тарифа"}));
    // A null list must be accepted; there is nothing to check afterwards.
    module().getPropList(nullptr);
    QStringList lists{"old"};
    module().getStringsList(&lists);
    EXPECT_EQ(lists, QStringList{"ATarifList"});
}

TEST_F(TariffSchedules, PropertiesInStreamOrderWithClassDefaults) {
    const auto grf = TLEClassRegistry::create("TLEGRF");
    QStringList names;
    for (const TLEProperty &property : grf->publishedProperties().entries())
        names.append(property.name);
    EXPECT_EQ(names,
              QStringList({"Tag", "Left", "Top", "Width", "Height", "ParentCB", "ProgCount",
                           "RowCnt", "TarifList", "AddTarif", "IncTarif", "ATarifList", "Addresses",
                           "CType", "CMode", "Active", "ActSave", "Hint", "Enabled"}));
    EXPECT_EQ(grf->bounds(), (TLEBounds{0, 0, 193, 292}));
    EXPECT_EQ(grf->propertyOr<int>(u"ProgCount", 0), 36);
    EXPECT_EQ(grf->propertyOr<int>(u"RowCnt", 0), 8);
    EXPECT_TRUE(grf->propertyOr<bool>(u"AddTarif", false));
    EXPECT_EQ(grf->propertyOr<int>(u"CMode", 0), 1);
    EXPECT_EQ(grf->propertyOr<int>(u"ActSave", 0), 1);
    grf->writeProperty(u"RowCnt", 4);
    // The expected height, 200 for RowCnt 4, follows from the row count, so the element resizes
    // when RowCnt changes.
    EXPECT_EQ(grf->bounds().height, 80 + 21 * 5 + 2 * 4 + 7);
    // Controls stay disabled until the element is placed.
    EXPECT_FALSE(childNamed<QTableWidget>(grf.get(), "Grid")->isEnabled());
}

struct RoundTrip {
    const char *name;
    QString extra;    // properties of the record
    QStringList in;   // SetData values
    QStringList sent; // values of the GetData lines
    int points = 8;
};

QStringList zeros(int count, const QString &value) {
    return QStringList(count, value);
}

// Every case supplies 288 values, 36 schedules of 8, so every schedule is set and sent; cases
// cover one-digit codes and hours sent with two digits, times without codes, and IncTarif 1, where
// codes lose 1 when read and regain it when sent.
const RoundTrip kRoundTrips[] = {
    {"Kx410MeterValues", {}, kx410Values(), kx410Values()},
    {"OneDigitCodesOfKX220MAreSentWithTwo",
     "  TarifList.Strings = (\n    'нет'\n    '1'\n    '2'\n    '3'\n    '4')\n",
     QStringList{"00:00:2", "07:00:1", "23:00:2"} + zeros(285, "23:00:2"),
     QStringList{"00:00:02", "07:00:01", "23:00:02"} + zeros(285, "23:00:02")},
    {"OneDigitHourIsWrittenWithTwo",
     {},
     QStringList{"7:05:03"} + zeros(287, "00:00:00"),
     QStringList{"07:05:03"} + zeros(287, "00:00:00")},
    {"TimesOnlyWithoutTariffs", "  AddTarif = False\n",
     QStringList{"06:30", "23:59"} + zeros(286, "00:00"),
     QStringList{"06:30", "23:59"} + zeros(286, "00:00")},
    {"IncTarifIsTakenOffWhenReadAndAddedWhenSent", "  IncTarif = 1\n",
     QStringList{"06:00:01", "08:00:05"} + zeros(286, "00:00:03"),
     QStringList{"06:00:01", "08:00:05"} + zeros(286, "00:00:03")},
};

class RoundTrips : public TariffSchedules, public testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTrips, SetDataThenGetDataSendsTheValues) {
    const RoundTrip &c = GetParam();
    place(c.extra);
    QStringList values = c.in;
    EXPECT_TRUE(module().setData(element(), values));
    // A successful setData consumes every value, leaving the list empty.
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(gathered(element()), requestsOf(c.sent, c.points));
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTrips, testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

struct Refusal {
    const char *name;
    QString extra;
    QString bad;   // put in place of the 12th value; empty: one value missing
    QString shown; // after kBadFormat
};

const Refusal kRefusals[] = {
    {"HourAndMinuteOutOfRange", {}, "25:61:01", "25:61:01"},
    {"OneColonOnly", {}, "7:00", "7:00"},
    {"TariffCodeBeyondTheNames", {}, "07:00:05", "07:00:05"},
    {"TariffCodeNotANumber", {}, "07:00:x1", "07:00:x1"},
    {"SecondsInTheTime", {}, "06:30:15:03", "06:30:15:03"},
    {"CodeBelowIncTarif", "  IncTarif = 1\n", "07:00:00", "07:00:00"},
    {"TimeWithSecondsWithoutTariffs", "  AddTarif = False\n", "06:30:00", "06:30:00"},
    {"FewerValuesThanPoints", {}, {}, "график 36: значений 7 из 8"},
    {"MoreValuesThanSchedules", {}, "extra", "график 37"},
};

class Refusals : public TariffSchedules, public testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, LeaveTheSchedulesAndTheValues) {
    const Refusal &c = GetParam();
    place(c.extra);
    const bool tariffs = !c.extra.contains("AddTarif");
    const QString point = tariffs ? "06:00:01" : "06:00";
    // Every schedule is first loaded with a known point; a second full set is then spoiled by
    // replacing value 12 (schedule 2, row 3), removing the last value so schedule 36 gets 7, or
    // appending a 289th value, which falls to schedule 37.
    QStringList before = zeros(36 * 8, point);
    load(before);
    QStringList values = zeros(36 * 8, tariffs ? "08:00:02" : "08:00");
    if (c.bad.isEmpty())
        values.removeLast();
    else if (c.bad == "extra")
        values.append("08:00:02");
    else
        values[11] = c.bad;
    const QStringList given = values;
    EXPECT_FALSE(module().setData(element(), values));
    EXPECT_EQ(messages.texts(), QStringList{kBadFormat + c.shown});
    EXPECT_EQ(messages.messages.front().icon, QMessageBox::Critical);
    // A refusal leaves both the caller's list and the element's schedules as they were.
    EXPECT_EQ(values, given);
    EXPECT_EQ(gathered(element()), requestsOf(before));
}

INSTANTIATE_TEST_SUITE_P(Values, Refusals, testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TariffSchedules, EmptyListLeavesEverySchedule) {
    place();
    load(kx410Values());
    QStringList none;
    // An empty list names no schedule, so none is replaced and the loaded values are all still
    // sent.
    EXPECT_TRUE(module().setData(element(), none));
    EXPECT_EQ(gathered(element()), requestsOf(kx410Values()));
}

// Schedules nobody set, loaded or chose keep what the meter holds: they are not sent, not even
// in a program file.
TEST_F(TariffSchedules, AFreshElementSendsNothingAndAChangedScheduleGoesIn) {
    place();
    // A fresh element sends nothing, whether gathered for the meter or with the save flag.
    EXPECT_TRUE(gathered(element()).isEmpty());
    EXPECT_TRUE(gathered(element(), true).isEmpty());
    control<QToolButton>("NextBtn")->click();
    clickCell(grid(), 0, 0);
    control<QTimeEdit>("TimeEdit")->setTime(QTime(6, 30));
    // Only schedule 2 was edited, so its eight lines, with the new first point, are all that is
    // sent.
    control<QToolButton>("NextBtn")->click(); // looked at only: not sent
    QStringList second = requestsOf(zeros(16, "00:00:00")).mid(8, 8);
    second[0] = "GRF02(06:30:00)";
    EXPECT_EQ(gathered(element()), second);
}

TEST_F(TariffSchedules, ValuesWithAddressesGoToTheirSchedulesOnly) {
    place();
    QStringList values = zeros(8, "07:00:02") + zeros(8, "09:00:03");
    // Addresses give each value its schedule, so the first eight go to 5 and the next eight to 36;
    // the 34 other schedules stay unsent.
    element()->writeProperty(u"Addresses", QStringList(8, "GRF05") + QStringList(8, "GRF36"));
    ASSERT_TRUE(module().setData(element(), values));
    EXPECT_TRUE(values.isEmpty());
    const QStringList sent = gathered(element());
    ASSERT_EQ(sent.size(), 16);
    EXPECT_EQ(sent.first(), "GRF05(07:00:02)");
    EXPECT_EQ(sent.last(), "GRF36(09:00:03)");
}

TEST_F(TariffSchedules, AClickedRowTakesTheTypedTimeAtOnce) {
    place();
    placed->page->show();
    // Focus is only granted inside an active window, so the page is shown and activated before the
    // click.
    QApplication::setActiveWindow(placed->page);
    clickCell(grid(), 2, 0);
    auto *time = control<QTimeEdit>("TimeEdit");
    ASSERT_TRUE(time->isVisible());
    EXPECT_TRUE(time->hasFocus());
    EXPECT_EQ(time->currentSection(), QDateTimeEdit::HourSection);
}

TEST_F(TariffSchedules, GridShowsTheFirstScheduleByTariffName) {
    place();
    load(QStringList{"06:00:01", "08:00:03", "10:00:01", "12:00:03", "14:00:01", "17:00:03",
                     "21:00:04", "23:00:02"} +
         zeros(35 * 8, "00:00:00"));
    EXPECT_EQ(cell(0, 0), "06:00");
    // The code column shows the code in two digits and then its tariff name; code 1 is the second
    // name.
    EXPECT_EQ(cell(0, 1), "01 льг");
    EXPECT_EQ(cell(7, 0), "23:00");
    EXPECT_EQ(cell(7, 1), "02 п/п");
    EXPECT_EQ(control<QComboBox>("NumberList")->currentText(), "1");
}

TEST_F(TariffSchedules, SteppingStoresTheEditsOfTheScheduleShown) {
    place();
    load(kx410Values());
    control<QToolButton>("NextBtn")->click();
    EXPECT_EQ(cell(1, 0), "08:00");
    clickCell(grid(), 1, 0);
    auto *time = control<QTimeEdit>("TimeEdit");
    ASSERT_TRUE(time->isVisible());
    time->setTime(QTime(9, 15));
    auto *tarif = control<QComboBox>("TarifBox");
    ASSERT_TRUE(tarif->isVisible());
    EXPECT_EQ(tarif->currentText(), "02 п/п");
    // Key_Down moves the tariff box from code 2 to code 3, and the grid cell follows at once.
    QTest::keyClick(tarif, Qt::Key_Down);
    EXPECT_EQ(cell(1, 1), "03 пик");
    control<QToolButton>("LastBtn")->click();
    EXPECT_FALSE(time->isVisible());
    EXPECT_EQ(control<QComboBox>("NumberList")->currentText(), "36");
    control<QToolButton>("NextBtn")->click(); // nothing after the last
    EXPECT_EQ(control<QComboBox>("NumberList")->currentText(), "36");
    QStringList expected = kx410Values();
    // Index 9 is schedule 2, row 1, which now has time 09:15 and code 3.
    expected[9] = "09:15:03";
    EXPECT_EQ(gathered(element()), requestsOf(expected));
}

TEST_F(TariffSchedules, TimeDialogWritesTheChosenTimeAndTariff) {
    place();
    clickCell(grid(), 2, 1);
    QString choice;
    WhenShown dialog("GraphForm", [&choice](QDialog &form) {
        auto *hours = childNamed<QWidget>(&form, "HourStrip");
        auto *minutes = childNamed<QWidget>(&form, "MinuteStrip");
        QTest::mouseClick(hours, Qt::LeftButton, {},
                          QPoint(hours->width() * 13 / 48, hours->height() - 6)); // 6
        QTest::mouseClick(minutes, Qt::LeftButton, {},
                          QPoint(minutes->width() * 61 / 120, minutes->height() - 6)); // 30
        // Key_End picks the last tariff name, code 4.
        QTest::keyClick(childNamed<QComboBox>(&form, "TarifBox"), Qt::Key_End);
        choice = childNamed<QLineEdit>(&form, "ChoiceText")->text();
        childNamed<QPushButton>(&form, "OkBtn")->click();
    });
    control<QToolButton>("DialogBtn")->click();
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(choice, "06:30  -  04 рез");
    EXPECT_EQ(cell(2, 0), "06:30");
    EXPECT_EQ(cell(2, 1), "04 рез");
    EXPECT_EQ(control<QTimeEdit>("TimeEdit")->time(), QTime(6, 30));
    WhenShown cancel("GraphForm",
                     [](QDialog &form) { childNamed<QPushButton>(&form, "CancelBtn")->click(); });
    clickCell(grid(), 3, 0);
    control<QToolButton>("DialogBtn")->click();
    EXPECT_TRUE(cancel.done());
    // Cancelling leaves row 3 at its starting 00:00.
    EXPECT_EQ(cell(3, 0), "00:00");
}

TEST_F(TariffSchedules, PasteCopiesOneScheduleOntoAnother) {
    place();
    load(kx410Values());
    auto *paste = control<QToolButton>("PasteBtn");
    EXPECT_FALSE(paste->isEnabled());
    control<QToolButton>("CopyBtn")->click();
    EXPECT_TRUE(paste->isEnabled());
    auto *numbers = control<QComboBox>("NumberList");
    numbers->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, so the test emits it to switch the shown schedule
    // to 5 as a user's choice would.
    emit numbers->activated(4);
    paste->click();
    // Schedule 1 pasted onto 5 puts schedule 1's 07:00 in row 1.
    EXPECT_EQ(cell(1, 0), "07:00");
    QStringList expected = kx410Values();
    for (int point = 0; point < 8; ++point)
        expected[4 * 8 + point] = expected[point];
    EXPECT_EQ(gathered(element()), requestsOf(expected));
}

TEST_F(TariffSchedules, OnlyTheChosenSchedulesAreSentAndSaved) {
    place();
    load(kx410Values());
    WhenShown choose("CheckForm", [](QDialog &form) {
        childNamed<QToolButton>(&form, "UnselectAllBtn")->click();
        // After clearing every box, only item 1, schedule 2, is checked.
        childNamed<QListWidget>(&form, "GraphList")->item(1)->setCheckState(Qt::Checked);
        childNamed<QPushButton>(&form, "OkBtn")->click();
    });
    control<QToolButton>("ChoiceBtn")->click();
    ASSERT_TRUE(choose.done());
    EXPECT_EQ(gathered(element()), requestsOf(kx410Values()).mid(8, 8));
    // The save flag gives the same lines, so unchecked schedules are left out when saving too.
    EXPECT_EQ(gathered(element(), true), requestsOf(kx410Values()).mid(8, 8));

    WhenShown none("CheckForm", [](QDialog &form) {
        // The dialog reopens with the earlier choice still checked.
        EXPECT_EQ(childNamed<QListWidget>(&form, "GraphList")->item(1)->checkState(), Qt::Checked);
        childNamed<QListWidget>(&form, "GraphList")->item(1)->setCheckState(Qt::Unchecked);
        childNamed<QPushButton>(&form, "OkBtn")->click();
    });
    control<QToolButton>("ChoiceBtn")->click();
    ASSERT_TRUE(none.done());
    EXPECT_TRUE(gathered(element()).isEmpty());
}

TEST_F(TariffSchedules, BadTimeInTheGridIsRefusedWithThePiece) {
    place();
    grid()->item(0, 0)->setText("25:00");
    QStringList lines{"TIME_(12:00:00)"};
    EXPECT_FALSE(module().getData("GRF(", ")", element(), lines, false));
    // On refusal the request list keeps only what it held before, and the bad piece is shown after
    // the message text.
    EXPECT_EQ(lines, QStringList{"TIME_(12:00:00)"});
    EXPECT_EQ(messages.texts(), QStringList{kBadFormat + "25:00"});
}

TEST_F(TariffSchedules, TariffNamesAreReadAndReplacedByTheDesignerName) {
    place();
    load(kx410Values());
    QStringList names{"old"};
    module().setListData(true, "ATarifList", element(), names);
    EXPECT_EQ(names, QStringList({"нет", "льг", "п/п", "пик", "рез"}));
    QStringList unknown{"old"};
    module().setListData(true, "TarifList", element(), unknown);
    // TarifList is not read back as a list, so the list comes back empty.
    EXPECT_TRUE(unknown.isEmpty());
    QStringList replaced{"нет", "1", "2"};
    module().setListData(false, "ATarifList", element(), replaced);
    EXPECT_EQ(element()->propertyOr<QStringList>(u"TarifList", {}), replaced);
    // Writing new tariff names clears every schedule, so nothing is sent afterwards.
    EXPECT_TRUE(gathered(element()).isEmpty()) << "new names clear every schedule";
}

TEST_F(TariffSchedules, ScheduleNumbersAboveNinetyNineHaveThreeDigits) {
    place("  ProgCount = 100\n  RowCnt = 1\n");
    // One point in each of 100 schedules; padding is a minimum width, so schedule 100 gets three
    // digits.
    load(zeros(100, "00:00:00"));
    const QStringList lines = gathered(element());
    ASSERT_EQ(lines.size(), 100);
    EXPECT_EQ(lines[35], "GRF36(00:00:00)");
    EXPECT_EQ(lines[99], "GRF100(00:00:00)");
}

} // namespace

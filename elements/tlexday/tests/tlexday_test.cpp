/*
 * Drives the tlexday module through its exported functions and through the widgets of a placed
 * element. Each test places a fresh element from a layout record with CellCount 32 and ColCount 8,
 * so the grid has 4 rows of 8 cells. The `Validities` suite runs one `kValidities` case per test:
 * it puts the case's value at index 3 of the meter list and checks what SetData accepts and what
 * GetData then sends. The UI tests click cells, type into the floating edit and answer the day
 * dialog through `WhenShown`, and they read error boxes from `messages`.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/editkit/testkit/tlemoduletest.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The function-local static is built on the first call, and every test shares that one module.
TLEModule &module() {
    static TLEModule days("tlexday.so");
    return days;
}

const QString kBadFormat = "Неверный формат параметра!";
const QString kEmpty = "00.00.00";

// An exceptional days element as the programming layouts store it, with `extra` properties.
QString record(const QString &extra = {}) {
    return "object LExday1: TLExday\n  Tag = 3\n  Left = 16\n  Top = 300\n  Width = 584\n"
           "  Height = 88\n  ParentCB = 'LECheckBox32'\n  CellCount = 32\n  ColCount = 8\n" +
           extra + "end\n";
}

// EXDAY as a kx410 meter holds it.
QStringList meterValues() {
    // Nine days, then SpaceData up to the 32 cells the record declares.
    QStringList values{"01.01.03", "02.01.03", "07.01.03", "23.02.03", "08.03.03",
                       "01.05.03", "09.05.03", "12.06.03", "04.11.03"};
    while (values.size() < 32)
        values.append(kEmpty);
    return values;
}

QStringList requestsOf(const QStringList &values) {
    QStringList lines;
    for (const QString &value : values)
        lines.append("EXDAY(" + value + ")");
    return lines;
}

class ExceptionalDays : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().loaded) << module().library.errorString().toStdString();
        place();
    }
    void place(const QString &extra = {}) {
        placed = std::make_unique<PlacedElement>(readElement(record(extra)));
        ASSERT_TRUE(placed->element);
    }
    TLEElement *element() const { return placed->element; }
    template <class T> T *control(const char *name) const { return childNamed<T>(element(), name); }
    QTableWidget *grid() const { return control<QTableWidget>("Grid"); }
    QLineEdit *edit() const { return control<QLineEdit>("DayEdit"); }
    QString cell(int row, int column) const { return grid()->item(row, column)->text(); }
    // When `ok` is given, the caller checks the GetData result itself, as for a call expected to
    // fail; otherwise the result must be true.
    QStringList gathered(bool save = false, bool *ok = nullptr) const {
        QStringList lines;
        const bool result = module().getData("EXDAY(", ")", element(), lines, save);
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return lines;
    }
    // keyClicks types as a user would, so the edit's textEdited fires and each keystroke reaches
    // the cell.
    void type(const QString &text) {
        edit()->clear();
        QTest::keyClicks(edit(), text);
    }

    std::unique_ptr<PlacedElement> placed;
    MessageCatcher messages;
};

TEST_F(ExceptionalDays, ModuleDescribesItsClass) {
    QString name;
    module().getDllClass(name);
    EXPECT_EQ(name, "TLExday");
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    EXPECT_EQ(module().getCType(), 0);
    EXPECT_EQ(module().getStringsList, nullptr);
    EXPECT_EQ(module().setListData, nullptr);
    TLEPaletteRecord palette;
    EXPECT_EQ(module().setButton(palette), -1);
    EXPECT_EQ(palette.classHint, "TLExday|Создание исключительных дней");
    EXPECT_FALSE(palette.picture.isNull());
    QStringList captions;
    module().getPropList(&captions);
    EXPECT_EQ(captions, QStringList({"CellCount=Кол-во ячеек", "ColCount=Кол-во столбцов",
                                     "GraphCount=Кол-во графиков", "ParentCB=Родитель",
                                     "SpaceData=По умолчанию", "Height=Высота", "Left=Слева",
                                     "Width=Ширина", "Top=Сверху", "Hint=Подсказка"}));
}

TEST_F(ExceptionalDays, PropertiesInStreamOrderWithClassDefaults) {
    const auto days = TLEClassRegistry::create("TLExday");
    QStringList names;
    for (const TLEProperty &property : days->publishedProperties().entries())
        names.append(property.name);
    EXPECT_EQ(names, QStringList({"Tag", "Left", "Top", "Width", "Height", "ParentCB", "CellCount",
                                  "ColCount", "SpaceData", "GraphCount", "CType", "CMode", "Active",
                                  "ActSave", "Hint", "Enabled"}));
    // The defaults of 24 cells in 6 columns give 4 rows; the constructor uses 21 per row, while
    // the setters below use 22.
    EXPECT_EQ(days->bounds(), (TLEBounds{0, 0, 6 * 73, 4 * 21}));
    EXPECT_EQ(days->propertyOr<QString>(u"SpaceData", {}), kEmpty);
    EXPECT_EQ(days->propertyOr<int>(u"GraphCount", 0), 36);
    days->writeProperty(u"CellCount", 32);
    // 32 cells at 6 per row need 6 rows.
    EXPECT_EQ(days->bounds().height, 6 * 22);
    days->writeProperty(u"ColCount", 8);
    EXPECT_EQ(days->bounds(), (TLEBounds{0, 0, 8 * 73, 4 * 22}));
    days->writeProperty(u"SpaceData", QString("--.--.--"));
    // Row 3, column 7 is index 31, the last cell, so SpaceData reached every cell.
    EXPECT_EQ(childNamed<QTableWidget>(days.get(), "Grid")->item(3, 7)->text(), "--.--.--");
}

struct Validity {
    const char *name;
    QString value;
    QString sent; // empty: refused
};

// GraphCount is the default 36 in every case; SpaceData is taken as it stands.
const Validity kValidities[] = {
    {"LastScheduleNumber", "25.12.36", "25.12.36"},
    {"ScheduleNumberBeyondGraphCount", "25.12.37", {}},
    {"ScheduleNumberZero", "25.12.00", {}},
    {"TwentyNinthOfFebruaryInAYearWithout", "29.02.03", {}},
    {"TwentyNinthOfFebruaryInALeapYear", "29.02.04", "29.02.04"},
    {"ThirtyFirstOfFebruary", "31.02.05", {}},
    {"ShortFieldsAreWrittenWithTwoDigits", "1.4.7", "01.04.07"},
    {"FourDigitYear", "25.12.2003", {}},
    {"DashesInsteadOfDots", "25-12-03", {}},
    {"Blank", " 1.04.03", {}},
    {"EmptyCellText", kEmpty, kEmpty},
};

class Validities : public ExceptionalDays, public testing::WithParamInterface<Validity> {};

TEST_P(Validities, DecideWhatSetDataTakesAndGetDataSends) {
    const Validity &c = GetParam();
    QStringList values = meterValues();
    // Only index 3 (23.02.03 in the meter list) varies between cases.
    values[3] = c.value;
    const bool accepted = module().setData(element(), values);
    EXPECT_EQ(accepted, !c.sent.isEmpty());
    QStringList expected = meterValues();
    if (accepted) {
        expected[3] = c.sent;
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_TRUE(values.isEmpty());
    } else {
        // The element is fresh and take checks every value before writing, so no cell is marked
        // set and GetData sends no line.
        expected.clear(); // nothing was loaded: nothing is sent
        EXPECT_EQ(messages.texts(), QStringList{kBadFormat});
        // A refused call takes nothing off the list.
        EXPECT_EQ(values.size(), 32);
    }
    messages.messages.clear();
    EXPECT_EQ(gathered(), requestsOf(expected));
    EXPECT_TRUE(messages.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Values, Validities, testing::ValuesIn(kValidities),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ExceptionalDays, CellsTakeTheValuesAtTheFrontAndReportWhetherAllGotOne) {
    // The 32 cells take the first 32 values; the 8 extra ones stay in the list.
    QStringList forty = meterValues() + QStringList(8, "05.05.05");
    EXPECT_TRUE(module().setData(element(), forty));
    EXPECT_EQ(forty, QStringList(8, "05.05.05"));
    EXPECT_EQ(gathered(), requestsOf(meterValues()));
    // With fewer values than cells, the first 10 cells change and the rest keep the meter days;
    // the call reports false even though it took the values.
    QStringList ten(10, "06.06.06");
    EXPECT_FALSE(module().setData(element(), ten));
    EXPECT_TRUE(ten.isEmpty());
    QStringList expected = meterValues();
    for (int i = 0; i < 10; ++i)
        expected[i] = "06.06.06";
    EXPECT_EQ(gathered(), requestsOf(expected));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ExceptionalDays, ABadValueLeavesEveryCell) {
    QStringList values = meterValues();
    ASSERT_TRUE(module().setData(element(), values));
    values = QStringList(32, "07.07.07");
    // 31 February does not exist, so the whole call is refused and no cell changes.
    values[20] = "31.02.03";
    EXPECT_FALSE(module().setData(element(), values));
    EXPECT_EQ(values.size(), 32);
    EXPECT_EQ(gathered(), requestsOf(meterValues()));
}

TEST_F(ExceptionalDays, TheEditIsSettledWhenTheSelectionMoves) {
    clickCell(grid(), 0, 0);
    ASSERT_TRUE(control<QFrame>("DayEditor")->isVisible());
    EXPECT_EQ(edit()->text(), kEmpty);
    // The typed text shows in the cell before any check.
    type("25.12.37");
    EXPECT_EQ(cell(0, 0), "25.12.37");
    // Schedule 37 exceeds the default 36, so leaving the cell shows the error and the selection
    // stays on column 0.
    clickCell(grid(), 0, 1);
    EXPECT_EQ(messages.texts(), QStringList{kBadFormat});
    EXPECT_EQ(grid()->currentColumn(), 0);
    EXPECT_TRUE(edit()->isVisible());
    bool ok = true;
    EXPECT_TRUE(gathered(true, &ok).isEmpty()); // nor is it saved
    EXPECT_FALSE(ok);
    type("1.4.36");
    // Alt+Right moves the selection, which settles the edit first and writes the day with
    // two-digit fields.
    QTest::keyClick(edit(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(grid()->currentColumn(), 1);
    EXPECT_EQ(cell(0, 0), "01.04.36");
    // An empty edit settles to SpaceData when Alt+Down leaves the cell.
    type("");
    QTest::keyClick(edit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(cell(0, 1), kEmpty);
    EXPECT_EQ(gathered().first(), "EXDAY(01.04.36)");
}

TEST_F(ExceptionalDays, CellsBeyondCellCountCannotBeSelected) {
    // With 30 cells in 8 columns, the last row has day cells in columns 0 to 5 only.
    place("  CellCount = 30\n");
    clickCell(grid(), 3, 5);
    ASSERT_EQ(grid()->currentColumn(), 5);
    // Row 3, column 7 is index 31, beyond CellCount, so the click leaves the selection where it
    // was.
    clickCell(grid(), 3, 7);
    EXPECT_EQ(grid()->currentColumn(), 5);
    QTest::keyClick(edit(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(grid()->currentColumn(), 5);
    QStringList all(30, kEmpty);
    // 30 values fill every cell exactly, so SetData reports true.
    EXPECT_TRUE(module().setData(element(), all));
    EXPECT_EQ(gathered().size(), 30);
}

// The meter takes the days by position: the cells after the last one set keep what it holds.
TEST_F(ExceptionalDays, OnlyTheCellsUpToTheLastOneSetAreSent) {
    // Nothing has been typed or loaded yet, so no line is sent whatever the save flag.
    EXPECT_TRUE(gathered().isEmpty());
    EXPECT_TRUE(gathered(true).isEmpty());
    clickCell(grid(), 0, 2);
    type("08.03.02");
    clickCell(grid(), 1, 0);
    // Cells 0 and 1 go out as SpaceData because cell 2 is the last one set.
    EXPECT_EQ(gathered(), requestsOf({kEmpty, kEmpty, "08.03.02"}));
}

TEST_F(ExceptionalDays, DayDialogChecksTheNumberAndWritesTheDay) {
    clickCell(grid(), 1, 2);
    QStringList shown;
    WhenShown dialog("ExdayForm", [this, &shown](QDialog &form) {
        auto *number = childNamed<QComboBox>(&form, "GraphBox");
        auto *ok = childNamed<QPushButton>(&form, "OkBtn");
        EXPECT_EQ(number->currentText(), "1");
        number->setEditText("");
        EXPECT_FALSE(ok->isEnabled());
        // 40 is an integer beyond the 36 entries, so it gets the range error and the dialog stays
        // open.
        number->setEditText("40");
        ok->click();
        // A text that is not an integer gets the format error instead.
        number->setEditText("x");
        ok->click();
        shown = messages.texts();
        EXPECT_TRUE(form.isVisible());
        // The calendar's year is dropped: 9 May with schedule 7 gives 09.05.07.
        childNamed<QCalendarWidget>(&form, "Calendar")->setSelectedDate(QDate(2025, 5, 9));
        number->setEditText("7");
        ok->click();
    });
    // Ctrl+Down in the edit opens the dialog on the selected cell.
    QTest::keyClick(edit(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(dialog.done());
    EXPECT_EQ(shown, QStringList({"Значение параметра должно быть в пределе 1 .. 36!",
                                  "Неверный формат номера графика тарификации!"}));
    EXPECT_EQ(cell(1, 2), "09.05.07");
    EXPECT_EQ(edit()->text(), "09.05.07");
}

TEST_F(ExceptionalDays, DayDialogResetsTheCellOrChangesNothing) {
    QStringList values = meterValues();
    ASSERT_TRUE(module().setData(element(), values));
    clickCell(grid(), 0, 1);
    WhenShown reset("ExdayForm", [](QDialog &form) {
        auto *box = childNamed<QCheckBox>(&form, "ResetBox");
        // Checking the reset box disables the date and number inputs; OK then writes SpaceData.
        box->click();
        EXPECT_FALSE(childNamed<QCalendarWidget>(&form, "Calendar")->isEnabled());
        EXPECT_FALSE(childNamed<QComboBox>(&form, "GraphBox")->isEnabled());
        childNamed<QPushButton>(&form, "OkBtn")->click();
    });
    control<QToolButton>("DayBtn")->click();
    EXPECT_TRUE(reset.done());
    EXPECT_EQ(cell(0, 1), kEmpty);
    // Cancel must leave the cell's loaded day untouched.
    WhenShown cancel("ExdayForm",
                     [](QDialog &form) { childNamed<QPushButton>(&form, "CancelBtn")->click(); });
    clickCell(grid(), 0, 2);
    control<QToolButton>("DayBtn")->click();
    EXPECT_TRUE(cancel.done());
    EXPECT_EQ(cell(0, 2), "07.01.03");
}

} // namespace

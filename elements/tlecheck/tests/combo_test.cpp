// The combo element: position and text values, the values it takes back from a program file or
// the meter, its activation and the designer's list property.
#include "editmodules.h"

#include "elements/contract/tleelement.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests the combo element of the tlecmbox module. The kCombos table drives SetDataThenGetData:
// each row places a combo, feeds SetData values, checks what was consumed and which line shows,
// then calls GetData and checks the line added and any error box. With NumData True the value is
// the list position plus Increment, written with MaskValue characters; with NumData False it is
// the line's own text. Other tests cover how Active and ActSave fill the drop-down from Itemslist,
// and how SItemList is named, read and replaced.
const char kMonths[] = "  Itemslist.Strings = (\n"
                       "    'Январь' 'Февраль' 'Март' 'Апрель' 'Май' 'Июнь' 'Июль' 'Август'\n"
                       "    'Сентябрь' 'Октябрь' 'Ноябрь' 'Декабрь')\n";
const char kSpeeds[] = "  Itemslist.Strings = (\n"
                       "    '300 бод' '600 бод' '1200 бод' '2400 бод' '4800 бод' '9600 бод'\n"
                       "    '19200 бод' '38400 бод')\n";
// Interval texts matched whole in text mode: "15" picks the fourth line, "20" matches none.
const char kIntervals[] = "  Itemslist.Strings = ('03' '05' '10' '15' '30')\n";

// The error GetData shows when no line is chosen and the value is not being saved.
const QString kNoChoice = "Значение параметра не выбрано!";

// A combo as the program editor places it: read from its record, then activated.
std::unique_ptr<TLEElement> placedCombo(const QString &properties) {
    // Active 1 is written after reading because reading alone leaves the drop-down empty, as the
    // test below shows.
    auto combo = readElement("object LECmbox1: TLECmbox\n  Tag = 1\n  Left = 220\n  Top = 20\n"
                             "  Width = 120\n  Height = 21\n  ParentCB = 'LECheckBox1'\n" +
                             properties + "end\n");
    if (combo)
        combo->writeProperty(u"Active", 1);
    return combo;
}

QComboBox *comboBox(TLEElement &element) {
    return element.findChild<QComboBox *>("ComboBox");
}

// One table row: the record's properties, the address GetData writes under, the SetData input and
// outcome, and what GetData should append, return and report.
struct ComboCase {
    const char *name;
    QString properties;
    QString address;
    QStringList loaded; // given to SetData
    bool setResult;
    QStringList remaining; // left in the list after SetData
    QString shown;         // the chosen line afterwards ("" for none)
    bool save;
    QStringList lines; // gathered by GetData
    bool getResult;
    QStringList messages;
};

// Failures name the row.
void PrintTo(const ComboCase &c, std::ostream *os) {
    *os << c.name;
}

// With increment 1 and the default two digits, position 2 (Март) is written as 03.
QString numeric(int increment, int maskValue = 2) {
    return QString("  NumData = True\n  MaskValue = %1\n  Increment = %2\n")
        .arg(maskValue)
        .arg(increment);
}

// Text mode: MaskValue and Increment are present but, in the rows below, the line's text is
// written unchanged.
const QString kText = "  NumData = False\n  MaskValue = 2\n  Increment = 0\n";

// The numeric rows follow one arithmetic: "05" with Increment 0 is position 5, 9600 бод; "12" lies
// beyond the eight speeds, so the first line stays chosen and 00 is written back; position −1 plus
// Increment 1 saves as 00, while with Increment 0 and MaskValue 3 it saves as -01, the sign
// counted in the width. A value that is not a number is refused, and both values stay in the list.
const ComboCase kCombos[] = {
    {"MarchIsMonthThree",
     numeric(1) + kMonths,
     "MOSUM",
     {"03"},
     true,
     {},
     "Март",
     false,
     {"MOSUM(03)"},
     true,
     {}},
    {"PositionElevenPlusOneGivesTwelve",
     numeric(1) + kMonths,
     "MOSUM",
     {"12"},
     true,
     {},
     "Декабрь",
     false,
     {"MOSUM(12)"},
     true,
     {}},
    {"PositionZeroGivesDoubleZero",
     numeric(0) + kSpeeds,
     "SPEED",
     {"00"},
     true,
     {},
     "300 бод",
     false,
     {"SPEED(00)"},
     true,
     {}},
    {"MaskValueOneGivesOneDigit",
     numeric(0, 1) + kSpeeds,
     "SPEED",
     {"0"},
     true,
     {},
     "300 бод",
     false,
     {"SPEED(0)"},
     true,
     {}},
    {"FiveSelects9600",
     numeric(0) + kSpeeds,
     "SPEED",
     {"05"},
     true,
     {},
     "9600 бод",
     false,
     {"SPEED(05)"},
     true,
     {}},
    {"PositionBeyondTheListKeepsTheChoice",
     numeric(0) + kSpeeds,
     "SPEED",
     {"12"},
     true,
     {},
     "300 бод",
     false,
     {"SPEED(00)"},
     true,
     {}},
    {"NotAnIntegerStaysForTheNextElement",
     numeric(0) + kSpeeds,
     "SPEED",
     {"abc", "07"},
     false,
     {"abc", "07"},
     "300 бод",
     false,
     {"SPEED(00)"},
     true,
     {}},
    {"OneValueTakenTheRestLeft",
     numeric(0) + kSpeeds,
     "SPEED",
     {"03", "07"},
     true,
     {"07"},
     "2400 бод",
     false,
     {"SPEED(03)"},
     true,
     {}},
    {"TextModeChoosesTheEqualLine",
     kText + kIntervals,
     "TAVER",
     {"15"},
     true,
     {},
     "15",
     false,
     {"TAVER(15)"},
     true,
     {}},
    {"SaveModeWritesTheSameValue",
     kText + kIntervals,
     "TAVER",
     {"30"},
     true,
     {},
     "30",
     true,
     {"TAVER(30)"},
     true,
     {}},
    // No line chosen: a write would send an empty interval or a month 00 to the meter.
    {"TextModeUnknownTextLeavesNoChoice",
     kText + kIntervals,
     "TAVER",
     {"20"},
     true,
     {},
     "",
     false,
     {},
     false,
     {kNoChoice}},
    {"NoChoiceIsSavedAsAnEmptyText",
     kText + kIntervals,
     "TAVER",
     {"20"},
     true,
     {},
     "",
     true,
     {"TAVER()"},
     true,
     {}},
    {"NegativePositionLeavesNoChoice",
     numeric(1) + kMonths,
     "MOSUM",
     {"00"},
     true,
     {},
     "",
     false,
     {},
     false,
     {kNoChoice}},
    {"NoChoiceIsSavedAsPositionMinusOne",
     numeric(1) + kMonths,
     "MOSUM",
     {"00"},
     true,
     {},
     "",
     true,
     {"MOSUM(00)"},
     true,
     {}},
    {"NoChoiceWithoutIncrementKeepsItsSign",
     numeric(0, 3) + kSpeeds,
     "SPEED",
     {"-1"},
     true,
     {},
     "",
     true,
     {"SPEED(-01)"},
     true,
     {}},
    {"EmptyListTakesNothing",
     numeric(0) + kSpeeds,
     "SPEED",
     {},
     false,
     {},
     "300 бод",
     false,
     {"SPEED(00)"},
     true,
     {}},
    {"EmptyItemslistRefusesTheWrite",
     numeric(0) + "  Itemslist.Strings = ()\n",
     "SPEED",
     {},
     false,
     {},
     "",
     false,
     {},
     false,
     {kNoChoice}},
};

using ComboValues = ElementTable<ComboCase>;

TEST_P(ComboValues, SetDataThenGetData) {
    const ComboCase &c = GetParam();
    const auto combo = placedCombo(c.properties);
    ASSERT_TRUE(combo);
    // A copy, since SetData removes the values it uses from the front of the list it is given.
    QStringList values = c.loaded;
    EXPECT_EQ(combos().setData(combo.get(), values), c.setResult);
    EXPECT_EQ(values, c.remaining);
    // currentText is read only with a line chosen, so an empty expectation means index −1.
    EXPECT_EQ(comboBox(*combo)->currentIndex() < 0 ? QString() : comboBox(*combo)->currentText(),
              c.shown);

    // "ET0PE()" stands first to show that GetData appends after the lines already gathered.
    QStringList lines{"ET0PE()"};
    // GetData gets the address and its opening bracket as one prefix, the closing bracket as
    // suffix, and the save flag; with save set, a missing choice is written rather than refused.
    EXPECT_EQ(combos().getData(c.address + "(", ")", combo.get(), lines, c.save), c.getResult);
    EXPECT_EQ(lines, QStringList{"ET0PE()"} + c.lines);
    // takeMessages also fails the test for any box that is not an error box with a single OK
    // button.
    EXPECT_EQ(takeMessages(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Combo, ComboValues, testing::ValuesIn(kCombos), kCaseName);

using Combos = ElementTest;

// Reading a record fills only Itemslist; Active 1 copies it into the drop-down and Items and
// chooses the first line, and Active 0 empties the drop-down again.
TEST_F(Combos, ReadingFillsItemslistOnlyAndActivationShowsTheFirstChoice) {
    auto combo =
        readElement(QString("object LECmbox1: TLECmbox\n") + numeric(1) + kMonths + "end\n");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Itemslist", {}).size(), 12);
    EXPECT_EQ(comboBox(*combo)->count(), 0);
    EXPECT_TRUE(combo->propertyOr<QStringList>(u"Items", {"x"}).isEmpty());

    combo->writeProperty(u"Active", 1);
    EXPECT_EQ(comboBox(*combo)->count(), 12);
    EXPECT_EQ(comboBox(*combo)->currentText(), "Январь");
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Items", {}).at(2), "Март");

    // The same value again refills nothing.
    comboBox(*combo)->setCurrentIndex(4);
    // Index 4 surviving this second write shows the lines were not reloaded.
    combo->writeProperty(u"Active", 1);
    EXPECT_EQ(comboBox(*combo)->count(), 12);
    EXPECT_EQ(comboBox(*combo)->currentIndex(), 4);

    combo->writeProperty(u"Active", 0);
    EXPECT_EQ(comboBox(*combo)->count(), 0);
}

// ActSave starts at 1, so writing 1 changes nothing; a change from 0 to 1 loads the eight lines
// but, unlike Active, leaves index −1.
TEST_F(Combos, ActSaveClearsAndAddsWithoutChoosing) {
    auto combo =
        readElement(QString("object LECmbox1: TLECmbox\n") + numeric(0) + kSpeeds + "end\n");
    ASSERT_TRUE(combo);
    combo->writeProperty(u"ActSave", 1); // unchanged: nothing
    EXPECT_EQ(comboBox(*combo)->count(), 0);
    combo->writeProperty(u"ActSave", 0);
    combo->writeProperty(u"ActSave", 1);
    EXPECT_EQ(comboBox(*combo)->count(), 8);
    EXPECT_EQ(comboBox(*combo)->currentIndex(), -1);
    combo->writeProperty(u"ActSave", 0);
    EXPECT_EQ(comboBox(*combo)->count(), 0);
}

TEST_F(Combos, UserChoiceIsWhatGetDataWrites) {
    const auto combo = placedCombo(numeric(1) + kMonths);
    ASSERT_TRUE(combo);
    combo->show();
    QComboBox *box = comboBox(*combo);
    box->setFocus();
    // Two Down keys move from Январь at index 0 to Март at index 2, which Increment 1 writes as
    // 03.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "Март");
    QStringList lines;
    EXPECT_TRUE(combos().getData("MOSUM(", ")", combo.get(), lines, false));
    EXPECT_EQ(lines, QStringList{"MOSUM(03)"});
}

TEST_F(Combos, StringsListNamesTheOneListProperty) {
    QStringList names{"old"};
    // GetStringsList replaces the given list, so "old" is gone.
    combos().getStringsList(&names);
    EXPECT_EQ(names, QStringList{"SItemList"});
}

TEST_F(Combos, SetListDataReadsAndReplacesItemslist) {
    auto combo = readElement(QString("object LECmbox1: TLECmbox\n") + kIntervals + "end\n");
    ASSERT_TRUE(combo);
    QStringList lines{"old"};
    // Read mode (true) copies Itemslist into lines, replacing what they held.
    combos().setListData(true, "SItemList", combo.get(), lines);
    EXPECT_EQ(lines, (QStringList{"03", "05", "10", "15", "30"}));

    // Written with ActSave 1 (the class default) the drop-down shows the new lines at once.
    QStringList newLines{"01", "02"};
    combos().setListData(false, "SItemList", combo.get(), newLines);
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Itemslist", {}), newLines);
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Items", {}), newLines);

    // With ActSave 0 only the list property changes.
    combo->writeProperty(u"ActSave", 0);
    QStringList third{"A"};
    combos().setListData(false, "SItemList", combo.get(), third);
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Itemslist", {}), third);
    EXPECT_TRUE(combo->propertyOr<QStringList>(u"Items", {"x"}).isEmpty());
}

// "Itemslist" and "sitemlist" both miss the exact name SItemList: the read gives back an emptied
// list, and the write leaves the element's list and the given lines as they were.
TEST_F(Combos, SetListDataWithAnotherNameChangesNothingButClearsInReadMode) {
    auto combo = readElement(QString("object LECmbox1: TLECmbox\n") + kIntervals + "end\n");
    ASSERT_TRUE(combo);
    QStringList lines{"old"};
    combos().setListData(true, "Itemslist", combo.get(), lines);
    EXPECT_TRUE(lines.isEmpty());
    QStringList replacement{"X"};
    combos().setListData(false, "sitemlist", combo.get(), replacement);
    EXPECT_EQ(combo->propertyOr<QStringList>(u"Itemslist", {}).size(), 5);
    EXPECT_EQ(replacement, QStringList{"X"});
}

} // namespace

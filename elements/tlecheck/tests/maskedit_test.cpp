// The masked edit element: its checks, its mask language and the texts it takes back.
#include "editmodules.h"

#include "elements/contract/tleelement.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Box texts that takeMessages must return word for word. kFiltered is only a prefix: the rows
// append the refused text to it, as in kFiltered + "12ж4".
const QString kBadFormat = "Неверный формат параметра!";
const QString kOutOfRange = "Значение параметра выходит за пределы допустимых значений!";
const QString kFiltered = "FORMAT\r\nОшибочное значение параметра\r\n";

// Property blocks that placedEdit puts between its fixed lines and "end", so each line keeps its
// two-space indent and its newline. Under kFccur the range 1 to 9999 and the mask %d4 turn "25"
// into "0025", while "0" and "10000" fail the range.
const char kFccur[] = "  MaxValue = 9999\n  MinValue = 1\n  MaxLength = 4\n  MaskValue = '%d4'\n"
                      "  DigitValue = True\n  Space = '0'\n  SpaceFirst = False\n"
                      "  NullStr = False\n";
// The mask %+%d2 gives a sign and two digits. "-5" is written as "-05" and "7" as "+07", while
// "+10" falls outside -9 to 9.
const char kCorti[] = "  MaxValue = 9\n  MinValue = -9\n  MaxLength = 3\n  MaskValue = '%+%d2'\n"
                      "  DigitValue = True\n  SpaceFirst = False\n  NullStr = False\n";
// The same mask with no MaxLength and limits of 30, used to show that -30 itself passes.
const char kCorti30[] = "  MaxValue = 30\n  MinValue = -30\n  MaskValue = '%+%d2'\n"
                        "  DigitValue = True\n  SpaceFirst = False\n  NullStr = False\n";
// A one-digit variant: "+3" is written as "+3".
const char kCorti1[] = "  MaxValue = 9\n  MinValue = -9\n  MaskValue = '%+%d1'\n"
                       "  DigitValue = True\n  SpaceFirst = False\n  NullStr = False\n";
// MaxValue and MinValue are both 0. The ConstWithoutLimitsTakesAnyNumber row shows that this pair
// checks no range: "123" passes and %d5 pads it to "00123".
const char kConst[] = "  MaxValue = 0\n  MinValue = 0\n  MaxLength = 5\n  MaskValue = '%d5'\n"
                      "  DigitValue = True\n  SpaceFirst = False\n  NullStr = False\n";
// No mask, so an accepted text is written as typed. A comma fraction such as "12,5" counts as a
// number, "12.5" is a format error, and "127,5" is above the limit.
const char kLentm[] = "  MaxValue = 127\n  MinValue = -127\n  MaxLength = 4\n"
                      "  DigitValue = True\n  SpaceFirst = False\n  NullStr = False\n";
// DigitValue False with the %ASCII4 filter. Spaces and Latin letters pass, while "12ж4" and "12-3"
// fail with kFiltered followed by the text. An empty text fails with kBadFormat before the filter
// runs.
const char kPassw[] = "  MaxValue = 0\n  MinValue = 0\n  MaxLength = 6\n  CheckValue = '%ASCII4'\n"
                      "  DigitValue = False\n  SpaceFirst = False\n  NullStr = False\n";
// NullStr True is what lets an empty text through as "GROU1()"; any other text is written as
// typed.
const char kGroup[] = "  MaxValue = 0\n  MinValue = 0\n  DigitValue = False\n"
                      "  SpaceFirst = False\n  NullStr = True\n";

// A masked edit as the program editor places it: read, activated (which empties it).
std::unique_ptr<TLEElement> placedEdit(const QString &properties) {
    // The record carries the geometry and parent lines the editor writes, and readElement puts the
    // header in front. A failed read returns null, and callers stop on that with ASSERT_TRUE.
    auto edit = readElement("object LEMaskEdit1: TLEMaskEdit\n  Tag = 1\n  Left = 220\n"
                            "  Top = 60\n  Width = 80\n  Height = 21\n  Cursor = crArrow\n"
                            "  ParentCB = 'LECheckBox3'\n" +
                            properties + "end\n");
    // Writing Active 1 empties the field, so every table row starts from an empty text before
    // SetData loads it.
    if (edit)
        edit->writeProperty(u"Active", 1);
    return edit;
}

// Finds the inner line edit by its object name. The tests dereference the result without a check,
// so a child under another name would crash the test instead of failing it.
QLineEdit *field(TLEElement &element) {
    return element.findChild<QLineEdit *>("MaskEdit");
}

struct EditCase {
    const char *name;
    QString properties;
    QString address;
    QString text; // loaded through SetData
    // true asks getData for the stored form. The raw text is written unchecked and the call
    // returns false, as FccurSavesTheRawText and SaveKeepsEvenBadTextUnchecked show with "25" and
    // "12a".
    bool save;
    // The lines expected after the seeded "ET0PE()"; empty when the value is refused.
    QStringList lines;
    bool result;
    QStringList messages;
};

// Failures name the row.
void PrintTo(const EditCase &c, std::ostream *os) {
    *os << c.name;
}

// Each row builds its own element, so row order does not matter. kCaseName makes the name the
// row's test name, so names must be unique.
const EditCase kEdits[] = {
    {"FccurPadsToFourDigits", kFccur, "FCCUR", "25", false, {"FCCUR(0025)"}, true, {}},
    {"FccurZeroIsOutOfRange", kFccur, "FCCUR", "0", false, {}, false, {kOutOfRange}},
    {"FccurAboveMaxIsOutOfRange", kFccur, "FCCUR", "10000", false, {}, false, {kOutOfRange}},
    {"FccurWithLetterIsNoNumber", kFccur, "FCCUR", "12a", false, {}, false, {kBadFormat}},
    {"FccurSavesTheRawText", kFccur, "FCCUR", "25", true, {"FCCUR(25)"}, false, {}},
    {"SaveKeepsEvenBadTextUnchecked", kFccur, "FCCUR", "12a", true, {"FCCUR(12a)"}, false, {}},
    {"CortiNegativeGetsSignBeforeZeros", kCorti, "CORTI", "-5", false, {"CORTI(-05)"}, true, {}},
    {"CortiPositiveGetsPlus", kCorti, "CORTI", "7", false, {"CORTI(+07)"}, true, {}},
    {"CortiPlusTenIsOutOfRange", kCorti, "CORTI", "+10", false, {}, false, {kOutOfRange}},
    {"CortiLimitsAreInclusive", kCorti30, "CORTI", "-30", false, {"CORTI(-30)"}, true, {}},
    {"CortiOneDigit", kCorti1, "CORTI", "+3", false, {"CORTI(+3)"}, true, {}},
    {"ConstWithoutLimitsTakesAnyNumber", kConst, "CONST", "123", false, {"CONST(00123)"}, true, {}},
    {"NoLimitsNoMaskWritesAsTyped",
     "  DigitValue = True\n",
     "LIMIT",
     "-123456",
     false,
     {"LIMIT(-123456)"},
     true,
     {}},
    {"LentmLowerLimit", kLentm, "LENTM", "-127", false, {"LENTM(-127)"}, true, {}},
    {"LentmBelowLowerLimit", kLentm, "LENTM", "-128", false, {}, false, {kOutOfRange}},
    {"FractionWithCommaIsANumber", kLentm, "LENTM", "12,5", false, {"LENTM(12,5)"}, true, {}},
    {"FractionAboveTheLimitIsOutOfRange",
     kLentm,
     "LENTM",
     "127,5",
     false,
     {},
     false,
     {kOutOfRange}},
    {"PointIsNoDecimalSeparator", kLentm, "LENTM", "12.5", false, {}, false, {kBadFormat}},
    {"FractionUnderDigitsMaskNamesThePiece",
     kFccur,
     "FCCUR",
     "2,5",
     false,
     {},
     false,
     {"FORMAT\r\nОшибочный параметр [%d4]", kBadFormat}},
    {"LettersUnderDigitsMaskWithoutNumberCheck",
     "  MaskValue = '%d4'\n  DigitValue = False\n",
     "GROU1",
     "ab",
     false,
     {},
     false,
     {"FORMAT\r\nОшибочный параметр [%d4]", kBadFormat}},
    {"UnknownMaskPieceFails",
     "  MaskValue = '%x2'\n  DigitValue = True\n",
     "LIMIT",
     "5",
     false,
     {},
     false,
     {kBadFormat}},
    {"PasswordPassesTheFilter", kPassw, "PASSW", "12 34a", false, {"PASSW(12 34a)"}, true, {}},
    {"PasswordWithCyrillicFails", kPassw, "PASSW", "12ж4", false, {}, false, {kFiltered + "12ж4"}},
    {"PasswordWithMinusFails", kPassw, "PASSW", "12-3", false, {}, false, {kFiltered + "12-3"}},
    {"EmptyTextFailsBeforeTheFilter", kPassw, "PASSW", "", false, {}, false, {kBadFormat}},
    {"EmptyTextAllowedByNullStr", kGroup, "GROU1", "", false, {"GROU1()"}, true, {}},
    {"GroupTextAsTyped", kGroup, "GROU2", "Цех 5", false, {"GROU2(Цех 5)"}, true, {}},
};

using EditValues = ElementTable<EditCase>;

TEST_P(EditValues, SetDataThenGetData) {
    const EditCase &c = GetParam();
    const auto edit = placedEdit(c.properties);
    ASSERT_TRUE(edit);
    // The trailing "next" shows that setData takes exactly one entry off the front of the list and
    // leaves the rest.
    QStringList values{c.text, "next"};
    EXPECT_TRUE(maskEdits().setData(edit.get(), values));
    EXPECT_EQ(values, QStringList{"next"});
    EXPECT_EQ(field(*edit)->text(), c.text);

    // The seeded line proves that getData appends to the list instead of replacing it. The address
    // gets "(" here, and the closing ")" is passed separately.
    QStringList lines{"ET0PE()"};
    EXPECT_EQ(maskEdits().getData(c.address + "(", ")", edit.get(), lines, c.save), c.result);
    EXPECT_EQ(lines, QStringList{"ET0PE()"} + c.lines);
    EXPECT_EQ(takeMessages(), c.messages);
    // A refused value stays in the field for the user to correct.
    EXPECT_EQ(field(*edit)->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(MaskEdit, EditValues, testing::ValuesIn(kEdits), kCaseName);

using MaskEdits = ElementTest;

// An element that is read but not placed has Active -1 and a single blank in its field.
TEST_F(MaskEdits, CreatedWithOneBlankAndEmptiedWhenPlaced) {
    auto edit = readElement(QString("object LEMaskEdit1: TLEMaskEdit\n  Cursor = crArrow\n") +
                            kFccur + "end\n");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->active(), -1);
    EXPECT_EQ(field(*edit)->text(), " ");
    EXPECT_EQ(field(*edit)->cursor().shape(), Qt::ArrowCursor);

    edit->writeProperty(u"Active", 1);
    EXPECT_EQ(field(*edit)->text(), "");
    // The fallback 1 differs from the expected 0, so the check passes only when Cursor really
    // reads 0.
    EXPECT_EQ(edit->propertyOr<int>(u"Cursor", 1), 0);
    EXPECT_FALSE(field(*edit)->testAttribute(Qt::WA_SetCursor));

    field(*edit)->setText("25");
    edit->writeProperty(u"Active", 1); // unchanged: the text stays
    EXPECT_EQ(field(*edit)->text(), "25");
    // Active 0 keeps the text but sets Cursor to -2; the fallback 0 again differs from the
    // expected value.
    edit->writeProperty(u"Active", 0);
    EXPECT_EQ(edit->propertyOr<int>(u"Cursor", 0), -2);
    EXPECT_EQ(field(*edit)->text(), "25");
}

// An empty value list returns false and leaves the typed text alone.
TEST_F(MaskEdits, SetDataOnAnEmptyListChangesNothing) {
    const auto edit = placedEdit(kFccur);
    ASSERT_TRUE(edit);
    field(*edit)->setText("17");
    QStringList values;
    EXPECT_FALSE(maskEdits().setData(edit.get(), values));
    EXPECT_EQ(field(*edit)->text(), "17");
}

// kPassw limits typing to MaxLength 6, so only six of eight typed digits stay.
TEST_F(MaskEdits, MaxLengthLimitsTypingButNotALoadedValue) {
    const auto edit = placedEdit(kPassw);
    ASSERT_TRUE(edit);
    edit->show();
    QTest::keyClicks(field(*edit), "12345678");
    EXPECT_EQ(field(*edit)->text(), "123456");

    // A device address read from the meter is longer than the field's limit: nothing is cut.
    QStringList values{"ABCDEFGH12"};
    EXPECT_TRUE(maskEdits().setData(edit.get(), values));
    EXPECT_EQ(field(*edit)->text(), "ABCDEFGH12");
    QStringList lines;
    EXPECT_TRUE(maskEdits().getData("IDPAS(", ")", edit.get(), lines, false));
    EXPECT_EQ(lines, QStringList{"IDPAS(ABCDEFGH12)"});
    // The user edits it within its own length.
    QTest::keyClick(field(*edit), Qt::Key_Backspace);
    QTest::keyClicks(field(*edit), "XY");
    EXPECT_EQ(field(*edit)->text(), "ABCDEFGH1X");
}

// A typed value is checked like a loaded one: "-4" under %+%d2 is written as "-04".
TEST_F(MaskEdits, TypedValueIsWhatGetDataChecks) {
    const auto edit = placedEdit(kCorti);
    ASSERT_TRUE(edit);
    edit->show();
    QTest::keyClicks(field(*edit), "-4");
    QStringList lines;
    EXPECT_TRUE(maskEdits().getData("CORTI(", ")", edit.get(), lines, false));
    EXPECT_EQ(lines, QStringList{"CORTI(-04)"});
}

} // namespace

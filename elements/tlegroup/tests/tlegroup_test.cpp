/*
 * Tests the tlegroup module through its loaded library: its exported descriptions, its published
 * properties, and the values its group elements send and read back. The BitGroups fixture places
 * an element from a text record and drives its list boxes as a user would. It reads the value
 * through getData and feeds values back through setData. The parameter tables pair check states
 * with exact value texts. A change in digit order, padding or separators therefore shows up as a
 * changed value, not only as a failed read-back.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/editkit/testkit/tlemoduletest.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Loaded once for the whole run. SetUp fails every test when the library did not load.
TLEModule &module() {
    static TLEModule groups("tlegroup.so");
    return groups;
}

using States = QList<QList<bool>>;

// The item list of `groups` groups of `items` items each, "$$$" between groups.
QString itemList(int groups, const QStringList &items) {
    // For example, itemList(2, {"a", "b"}) lists 'a', 'b', '$$$', 'a', 'b'. chopped(1) drops the
    // last newline, so the closing parenthesis ends the last item's line.
    QString text = "  ItemList.Strings = (\n";
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            text += "    '$$$'\n";
        for (const QString &item : items)
            text += "    '" + item + "'\n";
    }
    return text.chopped(1) + ")\n";
}

QStringList numbered(const QString &stem, int count) {
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items.append(stem + QString::number(i));
    return items;
}

// Wraps the given properties in a fixed header of tag, geometry and governing check box, and
// closes the record with "end".
QString record(const QString &properties) {
    return "object LEGroup1: TLEGroup\n  Tag = 4\n  Left = 8\n  Top = 40\n  Width = 603\n"
           "  Height = 300\n  ParentCB = 'LECheckBox40'\n" +
           properties + "end\n";
}

// The three bit group elements of the kx410 layouts.
const QString kHidde = "  BoxCount = 4\n" + itemList(4, numbered("Кадр ", 16)) +
                       "  Grres = True\n  BoolCheck = True\n  Trend = ttLeftToRight\n";
// Four choice groups of four items with the default BitCount 2 and right-to-left order, so each
// input takes two digits and the last input comes first. kTelem below has eight modes in 4-digit
// groups.
const QString kInmod = "  BoxCount = 4\n  BoxRadio = True\n" +
                       itemList(4, {"вход отключен", "по падающему фронту",
                                    "по нарастающему фронту", "по обоим фронтам"}) +
                       "  GroupName.Strings = (\n    'Вход 1'\n    'Вход 2'\n    'Вход 3'\n"
                       "    'Вход 4')\n";
const QString kTelem =
    "  BoxCount = 4\n  BoxRadio = True\n" + itemList(4, numbered("режим ", 8)) + "  BitCount = 4\n";

class BitGroups : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module().loaded) << module().library.errorString().toStdString();
    }
    // Each call replaces the element placed before. A test can therefore send from one element and
    // read the value back into a fresh one.
    void place(const QString &properties) {
        placed = std::make_unique<PlacedElement>(readElement(record(properties)));
        ASSERT_TRUE(placed->element);
    }
    TLEElement *element() const { return placed->element; }
    QListWidget *box(int number) const {
        return childNamed<QListWidget>(element(), ("Box" + std::to_string(number)).c_str());
    }
    int boxes() const { return element()->propertyOr<int>(u"BoxCount", 0); }
    // Reads Box1 to BoxN by check state, in the same shape as BitGroups.
    States states() const {
        States result;
        for (int b = 1; b <= boxes(); ++b) {
            QList<bool> items;
            for (int i = 0; i < box(b)->count(); ++i)
                items.append(box(b)->item(i)->checkState() == Qt::Checked);
            result.append(items);
        }
        return result;
    }
    // Checks the items of `states` as a user would: a choice group by checking its item.
    void setStates(const States &wanted) {
        // A wanted unchecked item in a BoxRadio group is skipped, because checking the wanted item
        // makes the element uncheck the rest. A wanted empty choice group therefore keeps whatever
        // it had.
        for (int b = 0; b < wanted.size(); ++b)
            for (int i = 0; i < wanted[b].size(); ++i)
                if (box(b + 1)->item(i)->checkState() !=
                        (wanted[b][i] ? Qt::Checked : Qt::Unchecked) &&
                    (wanted[b][i] || !element()->propertyOr<bool>(u"BoxRadio", false)))
                    box(b + 1)->item(i)->setCheckState(wanted[b][i] ? Qt::Checked : Qt::Unchecked);
    }
    QString value() const {
        QStringList lines;
        EXPECT_TRUE(module().getData("X(", ")", element(), lines, false));
        EXPECT_EQ(lines.size(), 1);
        // Strips the "X(" prefix and ")" suffix, so "X(27)" gives "27".
        return lines.value(0).mid(2).chopped(1);
    }
    void apply(const QString &value) {
        QStringList values{value};
        EXPECT_TRUE(module().setData(element(), values));
        // setData must leave its value list as it was.
        EXPECT_EQ(values, QStringList{value});
    }

    std::unique_ptr<PlacedElement> placed;
};

// One choice per group: item `chosen[g]` of group g.
States choices(const QList<int> &chosen, int items) {
    // A negative index leaves that group with nothing checked. For example, choices({-1, 2}, 4)
    // gives an empty first group and a second group with item 2 checked.
    States result;
    for (int c : chosen) {
        QList<bool> group(items, false);
        if (c >= 0)
            group[c] = true;
        result.append(group);
    }
    return result;
}

// Flag groups from one mask per group, bit i for item i.
States masks(const QList<quint32> &bits, int items) {
    // For example, mask 5 checks items 0 and 2.
    States result;
    for (quint32 mask : bits) {
        QList<bool> group;
        for (int i = 0; i < items; ++i)
            group.append(mask & (1u << i));
        result.append(group);
    }
    return result;
}

TEST_F(BitGroups, ModuleDescribesItsClass) {
    QString name;
    module().getDllClass(name);
    EXPECT_EQ(name, "TLEGroup");
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    EXPECT_EQ(module().getCType(), 1);
    TLEPaletteRecord palette;
    palette.imageIndex = 5;
    palette.picture = QImage(3, 3, QImage::Format_RGB32);
    // With no bitmap of its own, the module resets the image index to 0 and leaves the picture at
    // 3 × 3.
    EXPECT_EQ(module().setButton(palette), -1);
    EXPECT_EQ(palette.classHint, "TLEGroup|Создание группы");
    EXPECT_EQ(palette.imageIndex, 0);
    EXPECT_EQ(palette.picture.size(), QSize(3, 3)); // no bitmap of its own
    QStringList captions;
    module().getPropList(&captions);
    ASSERT_EQ(captions.size(), 20);
    EXPECT_EQ(captions[15], "CheckIndex=Индекс");
    EXPECT_EQ(captions[17], "CheckIndex=Смещение");
    EXPECT_EQ(captions[19], "Trend=Направление");
    QStringList lists;
    module().getStringsList(&lists);
    EXPECT_EQ(lists, QStringList({"AItemList", "AGroupName"}));
}

TEST_F(BitGroups, PropertiesInStreamOrderWithClassDefaults) {
    const auto group = TLEClassRegistry::create("TLEGroup");
    QStringList names;
    for (const TLEProperty &property : group->publishedProperties().entries())
        names.append(property.name);
    EXPECT_EQ(names, QStringList({"Tag",        "Left",       "Top",      "Width",    "Height",
                                  "ParentCB",   "BoxWidth",   "BoxCount", "BoxRadio", "NullCheck",
                                  "ItemList",   "GroupName",  "Grres",    "GrSep",    "BoolCheck",
                                  "ResBool",    "CheckIndex", "BitCount", "Trend",    "AItemList",
                                  "AGroupName", "CType",      "CMode",    "Active",   "ActSave",
                                  "Hint",       "Enabled"}));
    // The default width 153 is one box of 150 plus 3.
    EXPECT_EQ(group->bounds(), (TLEBounds{0, 0, 153, 200}));
    EXPECT_EQ(group->propertyOr<int>(u"CType", 0), 1);
    EXPECT_EQ(group->propertyOr<QString>(u"GrSep", {}), ",");
    EXPECT_EQ(group->propertyOr<int>(u"Trend", -1), 0);
    group->writeProperty(u"BoxCount", 4);
    EXPECT_EQ(group->bounds().width, 4 * 150 + 3);
    group->writeProperty(u"BoxWidth", 120);
    EXPECT_EQ(group->bounds().width, 4 * 120 + 3);
}

TEST_F(BitGroups, GroupsAreFilledAndTitledWhenPlaced) {
    // Only two names are given, so the third header falls back to the numbered default title.
    place(kInmod + "  GroupName.Strings = (\n    'Вход 1'\n    'Вход 2')\n");
    auto *header = childNamed<QHeaderView>(element(), "Header");
    EXPECT_FALSE(header->isEnabled());
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), "Вход 2");
    EXPECT_EQ(header->model()->headerData(2, Qt::Horizontal).toString(), "Группа 3");
    EXPECT_EQ(box(4)->count(), 4);
    EXPECT_TRUE(box(1)->isEnabled());
    EXPECT_EQ(states(), choices({0, 0, 0, 0}, 4)); // a choice group starts on its first item
    // а and б fill group 1 and в fills group 2. The next three "$$$" end groups 2, 3 and 4, so г
    // would fall in a fifth group and is dropped, which leaves box 4 empty.
    QStringList items{"а", "б", "$$$", "в", "$$$", "$$$", "$$$", "г"};
    module().setListData(false, "AItemList", element(), items);
    EXPECT_EQ(box(1)->count(), 2);
    EXPECT_EQ(box(4)->count(), 0); // beyond the last group
    QStringList read{"old"};
    module().setListData(true, "AGroupName", element(), read);
    EXPECT_EQ(read, QStringList({"Вход 1", "Вход 2"}));
}

TEST_F(BitGroups, FlagGroupsStartUnchecked) {
    place(kHidde);
    EXPECT_EQ(states(), masks({0, 0, 0, 0}, 16));
    EXPECT_EQ(value(), "0,0,0,0");
}

struct Known {
    const char *name;
    const QString *properties;
    States states;
    QString value;
};

// Worked INMOD case: indexes 3, 2, 1, 0 give 11, 10, 01, 00. The last group goes first, so
// 00011011 = 27. TELEM {1, 2, 0, 0} gives 0000 0000 0010 0001 = 33, and all 7s give 0111 four
// times = 30583.
const Known kKnown[] = {
    {"InmodInputsOnItems3210", &kInmod, choices({3, 2, 1, 0}, 4), "27"},
    {"HiddeFrames1And3OfTheFirstGroup", &kHidde, masks({5, 0, 0, 0}, 16), "5,0,0,0"},
    {"HiddeEveryFrameOfTheLastGroup", &kHidde, masks({0, 0, 0, 0xFFFF}, 16), "0,0,0,65535"},
    {"TelemEveryOutputOnItsFirstMode", &kTelem, choices({0, 0, 0, 0}, 8), "0"},
    {"TelemOfTheMeter", &kTelem, choices({1, 2, 0, 0}, 8), "33"},
    {"TelemEveryOutputOnItsLastMode", &kTelem, choices({7, 7, 7, 7}, 8), "30583"},
};

class KnownValues : public BitGroups, public testing::WithParamInterface<Known> {};

// Sends from one element and reads back into a fresh one, so the read cannot lean on states the
// send left behind.
TEST_P(KnownValues, AreSentAndReadBack) {
    const Known &c = GetParam();
    place(*c.properties);
    setStates(c.states);
    ASSERT_EQ(states(), c.states);
    EXPECT_EQ(value(), c.value);
    place(*c.properties);
    apply(c.value);
    EXPECT_EQ(states(), c.states);
}

INSTANTIATE_TEST_SUITE_P(Values, KnownValues, testing::ValuesIn(kKnown),
                         [](const auto &info) { return std::string(info.param.name); });

struct Applied {
    const char *name;
    const QString *properties;
    States before;
    QString value;
    States after;
};

// "9" on TELEM is binary 1001, padded to 16 digits. The first group, which comes last, is
// rightmost and gets 1001 = 9, past its 8 items, so it falls back to its first item. "283" on
// INMOD is 100011011, nine digits. The leftmost digit is dropped, leaving 00011011 = 27, which is
// 3, 2, 1, 0. "1,2" reaches only the first two HIDDE groups.
const Applied kApplied[] = {
    {"AllSixteenFrames", &kHidde, masks({0, 0, 0, 0}, 16), "65535,0,0,0",
     masks({0xFFFF, 0, 0, 0}, 16)},
    {"TwoFramesUncheckTheOthers", &kHidde, masks({0xFFFF, 1, 1, 1}, 16), "3,0,0,0",
     masks({3, 0, 0, 0}, 16)},
    {"MissingPiecesLeaveTheirGroups", &kHidde, masks({0, 7, 7, 7}, 16), "1,2",
     masks({1, 2, 7, 7}, 16)},
    {"NotANumberChoosesFirstItems", &kInmod, choices({3, 2, 1, 3}, 4), "abc",
     choices({0, 0, 0, 0}, 4)},
    {"ChunkBeyondTheItemsChoosesTheFirst", &kTelem, choices({3, 3, 3, 3}, 8), "9",
     choices({0, 0, 0, 0}, 8)},
    {"BitsBeyondTheGroupsAreDropped", &kInmod, choices({3, 2, 1, 3}, 4), "283",
     choices({3, 2, 1, 0}, 4)},
};

class AppliedValues : public BitGroups, public testing::WithParamInterface<Applied> {};

TEST_P(AppliedValues, SetTheGroups) {
    const Applied &c = GetParam();
    place(*c.properties);
    setStates(c.before);
    apply(c.value);
    EXPECT_EQ(states(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Values, AppliedValues, testing::ValuesIn(kApplied),
                         [](const auto &info) { return std::string(info.param.name); });

// Every state of the shipped choice elements, and every single frame and a spread of frame masks
// of HIDDE, comes back from the value it sends.
TEST_F(BitGroups, ShippedElementsReadBackEveryStateTheySend) {
    struct Shipped {
        const QString *properties;
        int items;
    };
    for (const Shipped shipped : {Shipped{&kInmod, 4}, Shipped{&kTelem, 8}}) {
        place(*shipped.properties);
        // Runs through all 4^4 = 256 INMOD states and all 8^4 = 4096 TELEM states.
        for (int code = 0; code < shipped.items * shipped.items * shipped.items * shipped.items;
             ++code) {
            const int n = shipped.items;
            const States wanted =
                choices({code % n, code / n % n, code / n / n % n, code / n / n / n}, n);
            setStates(wanted);
            const QString sent = value();
            // Moves the groups to another state before reading back. Since n is even, the first
            // group always differs from the wanted one, so apply has to change it.
            setStates(choices({n - 1 - code % n, 0, n - 1, 1}, n));
            apply(sent);
            ASSERT_EQ(states(), wanted) << sent.toStdString();
        }
    }
    place(kHidde);
    QList<QList<quint32>> frames;
    // Covers each of the 64 single HIDDE frames, then all frames, then a mixed set.
    for (int group = 0; group < 4; ++group)
        for (int bit = 0; bit < 16; ++bit) {
            QList<quint32> mask(4, 0);
            mask[group] = 1u << bit;
            frames.append(mask);
        }
    frames.append({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
    frames.append({0xA5A5, 0x8001, 0x7FFE, 0x1234});
    for (const QList<quint32> &mask : frames) {
        setStates(masks(mask, 16));
        const QString sent = value();
        setStates(masks({0x5A5A, 0xFFFF, 0, 0x0F0F}, 16));
        apply(sent);
        ASSERT_EQ(states(), masks(mask, 16)) << sent.toStdString();
    }
}

struct Unused {
    const char *name;
    QString properties;
    int items;
    QList<States> states;
    QString firstValue; // what the first state sends
};

// Worked choice case: BitCount 1 still gives each choice group two digits. {1, 3, 2} right to left
// is 10, 11, 01, so 101101 = 45.
const QString kChoices3 = "  BoxCount = 3\n  BoxRadio = True\n" + itemList(3, numbered("п", 4));
// Worked flag case: masks {1, 2, 31} give 00001, 00010 and 11111, with the first item rightmost.
// Right to left this joins to 111110001000001 = 31809. Left to right it joins to 000010001011111 =
// 1119.
const QString kFlags3 = "  BoxCount = 3\n  BoolCheck = True\n" + itemList(3, numbered("ф", 5));

const Unused kUnused[] = {
    {"SeparateChoicesLeftToRight",
     kChoices3 + "  Grres = True\n  Trend = ttLeftToRight\n",
     4,
     {choices({1, 2, 3}, 4), choices({3, 0, 1}, 4)},
     "1,2,3"},
    {"SeparateChoicesRightToLeft",
     kChoices3 + "  Grres = True\n",
     4,
     {choices({1, 2, 3}, 4), choices({3, 0, 1}, 4)},
     "3,2,1"},
    {"SeparateBinaryChoices",
     kChoices3 + "  Grres = True\n  ResBool = True\n  GrSep = ';'\n",
     4,
     {choices({1, 2, 3}, 4)},
     "11;10;01"},
    {"JoinedBinaryChoicesLeftToRight",
     kChoices3 + "  ResBool = True\n  Trend = ttLeftToRight\n",
     4,
     {choices({1, 2, 3}, 4), choices({0, 3, 0}, 4)},
     "011011"},
    {"OneBitChoicesTakeTwoDigits",
     kChoices3 + "  BitCount = 1\n",
     4,
     {choices({1, 3, 2}, 4)},
     "45"},
    {"SeparateFlagsRightToLeft",
     kFlags3 + "  Grres = True\n",
     5,
     {masks({1, 2, 31}, 5), masks({0, 16, 5}, 5)},
     "31,2,1"},
    {"SeparateBinaryFlags",
     kFlags3 + "  Grres = True\n  ResBool = True\n",
     5,
     {masks({1, 2, 31}, 5)},
     "11111,00010,00001"},
    {"JoinedFlagsLeftToRight",
     kFlags3 + "  Trend = ttLeftToRight\n",
     5,
     {masks({1, 2, 31}, 5), masks({16, 0, 1}, 5)},
     "1119"},
    {"JoinedFlagsRightToLeft", kFlags3, 5, {masks({1, 2, 31}, 5)}, "31809"},
    {"JoinedBinaryFlags",
     kFlags3 + "  ResBool = True\n",
     5,
     {masks({1, 2, 31}, 5)},
     "111110001000001"},
    {"NothingChosenWithNullCheck",
     kChoices3 + "  NullCheck = True\n  Grres = True\n  Trend = ttLeftToRight\n",
     4,
     {choices({-1, 2, -1}, 4)},
     ",2,"},
};

class UnusedCombinations : public BitGroups, public testing::WithParamInterface<Unused> {};

// Each state is sent from a fresh element and read back into another fresh one. Only the first
// state's value is compared with the expected text.
TEST_P(UnusedCombinations, ReadBackWhatTheySend) {
    const Unused &c = GetParam();
    place(c.properties);
    for (qsizetype i = 0; i < c.states.size(); ++i) {
        place(c.properties);
        setStates(c.states[i]);
        ASSERT_EQ(states(), c.states[i]);
        const QString sent = value();
        if (i == 0) {
            EXPECT_EQ(sent, c.firstValue);
        }
        place(c.properties);
        apply(sent);
        EXPECT_EQ(states(), c.states[i]) << sent.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, UnusedCombinations, testing::ValuesIn(kUnused),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BitGroups, NothingChosenContributesNoDigitsToAJoinedValue) {
    place(kInmod + "  NullCheck = True\n");
    // The fourth group, which is sent first, has nothing chosen and adds no digits. That leaves 11
    // 10 01 = 57.
    setStates(choices({1, 2, 3, -1}, 4));
    EXPECT_EQ(value(), "57"); // 11 10 01: the first group has moved up
}

TEST_F(BitGroups, AChoiceGroupKeepsOneItemAndNullCheckMayKeepNone) {
    place(kInmod);
    QListWidget *first = box(1);
    first->setCurrentRow(2);
    // Space toggles the current row's check mark. Without NullCheck, the element reverts any
    // uncheck in a choice group.
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(states()[0], QList<bool>({false, false, true, false}));
    QTest::keyClick(first, Qt::Key_Space); // the chosen item stays
    EXPECT_EQ(states()[0], QList<bool>({false, false, true, false}));
    place(kInmod + "  NullCheck = True\n");
    // With NullCheck, placing the element checks nothing.
    EXPECT_EQ(states(), choices({-1, -1, -1, -1}, 4));
    box(1)->setCurrentRow(1);
    QTest::keyClick(box(1), Qt::Key_Space);
    QTest::keyClick(box(1), Qt::Key_Space);
    EXPECT_EQ(states()[0], QList<bool>(4, false));
}

TEST_F(BitGroups, EmptyListChangesNothing) {
    place(kInmod);
    setStates(choices({3, 2, 1, 0}, 4));
    QStringList none;
    // take refuses an empty list, so the states set above stay.
    EXPECT_FALSE(module().setData(element(), none));
    EXPECT_EQ(states(), choices({3, 2, 1, 0}, 4));
}

} // namespace

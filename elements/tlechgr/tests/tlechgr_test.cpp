/*
 * Tests the check group module through its exported functions, loading the shared library once and
 * placing elements read from stored layout records. Each test builds a record with record(),
 * places it through the CheckGroup fixture, and inspects the child list named CheckList to see
 * which options are checked. The round-trip table drives SetData followed by GetData and checks
 * both the marks and the sent line; other tests cover values that are no number, the Binary =
 * False refusal, the ActSave refill and the designer's item list.
 */
#include "elements/contract/tleclassregistry.h"
#include "elements/editkit/testkit/tlemoduletest.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

TLEModule &module() {
    // Static, so the library is loaded once for the whole test program and every test shares the
    // handle.
    static TLEModule options("tlechgr.so");
    return options;
}

const QStringList kKx410{"Программирование без нажатия ДСТП", "Учет энергии по модулю",
                         "Контроль вскрытия крышки"};
const QStringList kKX220M{"Программирование без нажатия ДСТП", "Учет энергии по модулю",
                          "Блокировка кнопки \"ИНДИКАЦИЯ\"", "Индикация мощности"};

// A check group element as the programming layouts store it, with `extra` properties.
QString record(const QStringList &items, const QString &extra = {}) {
    // ParentCB and the fixed properties come before the item list, and `extra` follows the list's
    // closing parenthesis.
    QString text = "object LEChGr1: TLEChGr\n  Tag = 1\n  Left = 300\n  Top = 200\n"
                   "  Width = 289\n  Height = 70\n  ItemHeight = 16\n"
                   "  PopupMenu = ProgForm.CompPopupMenu\n  TabOrder = 12\n"
                   "  ParentCB = 'LECheckBox12'\n  ItemList.Strings = (\n";
    for (const QString &item : items)
        text += "    '" + item + "'\n";
    // chopped(1) drops the last newline so the closing parenthesis joins the last item's line,
    // e.g. "    'x')"; with no items it yields "ItemList.Strings = ()".
    return text.chopped(1) + ")\n" + extra + "end\n";
}

class CheckGroup : public testing::Test {
protected:
    void SetUp() override {
        // Every test of the fixture fails with the loader's error text when the library could not
        // be loaded.
        ASSERT_TRUE(module().loaded) << module().library.errorString().toStdString();
    }
    void place(const QStringList &items, const QString &extra = {}) {
        // The placed element is held until the fixture ends or place() is called again.
        placed = std::make_unique<PlacedElement>(readElement(record(items, extra)));
        ASSERT_TRUE(placed->element);
    }
    TLEElement *element() const { return placed->element; }
    // Found by the object name the element's constructor gives its list.
    QListWidget *list() const { return childNamed<QListWidget>(element(), "CheckList"); }
    // The numbers (from 1) of the checked options.
    QList<int> checked() const {
        // Numbers are 1-based so expectations read as option numbers: rows 0 and 2 checked give
        // {1, 3}.
        QList<int> numbers;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->checkState() == Qt::Checked)
                numbers.append(i + 1);
        return numbers;
    }
    // Checking every row first shows that SetData also clears the rows whose bit is zero.
    void checkAll() {
        for (int i = 0; i < list()->count(); ++i)
            list()->item(i)->setCheckState(Qt::Checked);
    }

    std::unique_ptr<PlacedElement> placed;
    // Collects the messages the element shows, read back through texts() and messages.
    MessageCatcher messages;
};

TEST_F(CheckGroup, ModuleDescribesItsClass) {
    QString name;
    module().getDllClass(name);
    EXPECT_EQ(name, "TLEChGr");
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    EXPECT_EQ(module().getCType(), 0);
    TLEPaletteRecord palette;
    EXPECT_EQ(module().setButton(palette), -1);
    EXPECT_EQ(palette.classHint, "TLEChGr|Создание настройки");
    EXPECT_FALSE(palette.picture.isNull());
    QStringList captions;
    module().getPropList(&captions);
    EXPECT_EQ(captions,
              QStringList({"AItemList=Список", "Binary=Двоичный", "BorderStyle=Стиль", "Color=Цвет",
                           "Columns=Столбцов", "Ctl3D=3D", "DigitCount=Кол-во цифр",
                           "ParentCB=Родитель", "Hint=Подсказка", "Height=Высота", "Left=Слева",
                           "Width=Ширина", "Top=Сверху", "Font=Шрифт"}));
    QStringList lists;
    module().getStringsList(&lists);
    EXPECT_EQ(lists, QStringList{"AItemList"});
}

TEST_F(CheckGroup, PropertiesInStreamOrderWithClassDefaults) {
    const auto options = TLEClassRegistry::create("TLEChGr");
    QStringList names;
    for (const TLEProperty &property : options->publishedProperties().entries())
        names.append(property.name);
    // Only the tail from ParentCB on and the first five names are pinned; the entries between are
    // not checked.
    EXPECT_EQ(names.mid(names.indexOf("ParentCB")),
              QStringList({"ParentCB", "ItemList", "DigitCount", "Binary", "AItemList", "CType",
                           "CMode", "Active", "ActSave"}));
    EXPECT_EQ(names.first(5), QStringList({"Tag", "Left", "Top", "Width", "Height"}));
    // These defaults come from the property table, read from an element created without any
    // record.
    EXPECT_EQ(options->propertyOr<int>(u"DigitCount", 0), 2);
    EXPECT_TRUE(options->propertyOr<bool>(u"Binary", false));
    EXPECT_EQ(options->propertyOr<int>(u"CMode", 0), 1);
    place(kKx410);
    // TabOrder and ItemHeight reach the element from the record through kept properties.
    EXPECT_EQ(element()->propertyOr<int>(u"TabOrder", 0), 12);
    EXPECT_EQ(element()->propertyOr<int>(u"ItemHeight", 0), 16);
}

// One case: `in` is the value given to SetData, `checked` the option numbers expected afterwards,
// `sent` what GetData puts between "CONDI(" and ")".
struct RoundTrip {
    const char *name;
    QStringList items;
    QString extra;
    QString in;
    QList<int> checked;
    QString sent;
};

// "13" is binary 1101, bits 0, 2 and 3; with three options bit 3 has no row, so options 1 and 3
// are checked and 5 is sent as "05". "127" with seven options stays three digits, since padding
// never shortens.
const RoundTrip kRoundTrips[] = {
    {"MeterValue", kKx410, {}, "05", {1, 3}, "05"},
    {"SecondAndFourthOfFour", kKX220M, {}, "10", {2, 4}, "10"},
    {"ThreeDigits", kKx410, "  DigitCount = 3\n", "1", {1}, "001"},
    {"Nothing", kKx410, {}, "0", {}, "00"},
    {"SixChecksTwoAndThreeAndUnchecksOne", kKX220M, {}, "6", {2, 3}, "06"},
    {"BitsBeyondTheOptionsAreDropped", kKx410, {}, "13", {1, 3}, "05"},
    {"MoreDigitsThanDigitCount", QStringList(7, "x"), {}, "127", {1, 2, 3, 4, 5, 6, 7}, "127"},
};

class RoundTrips : public CheckGroup, public testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTrips, SetDataThenGetDataSendsTheValue) {
    const RoundTrip &c = GetParam();
    place(c.items, c.extra);
    checkAll();
    // values must come back unchanged, since take() reads the first entry without removing it.
    QStringList values{c.in};
    EXPECT_TRUE(module().setData(element(), values));
    EXPECT_EQ(values, QStringList{c.in});
    EXPECT_EQ(checked(), c.checked);
    QStringList lines;
    EXPECT_TRUE(module().getData("CONDI(", ")", element(), lines, false));
    EXPECT_EQ(lines, QStringList{"CONDI(" + c.sent + ")"});
}

INSTANTIATE_TEST_SUITE_P(Values, RoundTrips, testing::ValuesIn(kRoundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CheckGroup, ValuesThatAreNoNumberChangeNothing) {
    place(kKX220M);
    list()->item(1)->setCheckState(Qt::Checked);
    // "x" and "-1" are refused as numbers and an empty list has no first value; each leaves option
    // 2 checked.
    for (QStringList values : {QStringList{"x"}, QStringList{"-1"}, QStringList{}}) {
        EXPECT_FALSE(module().setData(element(), values));
        EXPECT_EQ(checked(), QList<int>{2});
    }
}

TEST_F(CheckGroup, WithoutBinaryNothingIsSentAndTheRefusalIsShown) {
    place(kKx410, "  Binary = False\n");
    list()->item(0)->setCheckState(Qt::Checked);
    QStringList lines;
    EXPECT_FALSE(module().getData("CONDI(", ")", element(), lines, false));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"Неверный формат параметра!"});
    EXPECT_FALSE(module().getData("CONDI(", ")", element(), lines, true));
    EXPECT_TRUE(lines.isEmpty());
    // The save=true call adds no second message, so only the first refusal is counted.
    EXPECT_EQ(messages.messages.size(), 1u); // saving a program file asks nothing
    QStringList values{"2"};
    EXPECT_FALSE(module().setData(element(), values));
    EXPECT_EQ(checked(), QList<int>{1});
}

TEST_F(CheckGroup, OptionsAreRefilledUncheckedAndEmptiedOutOfView) {
    place(kKx410);
    checkAll();
    // ActSave 0 empties the visible list; 1 refills it from ItemList with every mark cleared.
    element()->writeProperty(u"ActSave", 0);
    EXPECT_EQ(list()->count(), 0);
    element()->writeProperty(u"ActSave", 1);
    EXPECT_EQ(list()->count(), 3);
    EXPECT_TRUE(checked().isEmpty());
    QStringList replaced{"один", "два"};
    // Writing AItemList replaces ItemList and the rows; reading then replaces the caller's "old"
    // line.
    module().setListData(false, "AItemList", element(), replaced);
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(1)->text(), "два");
    QStringList read{"old"};
    module().setListData(true, "AItemList", element(), read);
    EXPECT_EQ(read, replaced);
}

} // namespace

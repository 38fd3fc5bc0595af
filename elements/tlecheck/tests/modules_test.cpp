// What every editing element module declares: its class, exports, palette entry, captions, and
// the published property table in stream order with its defaults and storage.
#include "editmodules.h"

#include "elements/contract/tleclassregistry.h"
#include "elements/contract/tleelement.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One row per module. module is an accessor, so a library loads when a test first calls it, not
// when the table is built.
struct ModuleCase {
    const char *name;
    EditModule &(*module)();
    QString className;
    int cType;
    int cMode;
    QString hint;
    QStringList firstCaptions; // the first captions, in order
    // The size of the list after getPropList. Its first two entries must be the module's captions,
    // so the seeded "old line" cannot stay in front.
    qsizetype captionCount;
    bool hasGetData;
    bool hasSetData;
    // Stands for both getStringsList and setListData; the test requires the two to be present or
    // absent together.
    bool hasListExports;
};

// Failures name the row.
void PrintTo(const ModuleCase &c, std::ostream *os) {
    *os << c.name;
}

// The hint is the class name, a bar, then the palette caption; CType and the caption count differ
// per module.
const ModuleCase kModules[] = {
    {"CheckBox",
     checkBoxes,
     "TLECheckBox",
     3,
     1,
     "TLECheckBox|Создание заголовка",
     {"Address=Адрес", "Height=Высота"},
     10,
     false,
     false,
     false},
    {"Combo",
     combos,
     "TLECmbox",
     0,
     1,
     "TLECmbox|Создание списка",
     {"Increment=Смещение", "MaskValue=Кол-во поз."},
     12,
     true,
     true,
     true},
    {"MaskEdit",
     maskEdits,
     "TLEMaskEdit",
     1,
     1,
     "TLEMaskEdit|Создание окна редактирования",
     {"Height=Высота", "Left=Слева"},
     16,
     true,
     true,
     false},
    {"TimeDate",
     timeDates,
     "TLETimDt",
     0,
     1,
     "TLETimDt|Создание даты/времени",
     {"Height=Высота", "Left=Слева"},
     9,
     true,
     true,
     false},
};

using Modules = ElementTable<ModuleCase>;

TEST_P(Modules, DescribeTheirClassAndCarryTheirExports) {
    const ModuleCase &c = GetParam();
    EditModule &module = c.module();
    // The four exports the test calls next; asserting stops the row before a call through a null
    // pointer.
    ASSERT_TRUE(module.getDllClass && module.getCType && module.getPropList && module.setButton);
    QString name;
    // getDllClass fills the name through its reference argument.
    module.getDllClass(name);
    EXPECT_EQ(name, c.className);
    EXPECT_TRUE(TLEClassRegistry::contains(name));
    // The host finds a module by the exact class name only.
    EXPECT_FALSE(TLEClassRegistry::contains(name.toUpper()));
    EXPECT_EQ(module.getCType(), c.cType);
    EXPECT_EQ(module.getData != nullptr, c.hasGetData);
    EXPECT_EQ(module.setData != nullptr, c.hasSetData);
    EXPECT_EQ(module.getStringsList != nullptr, c.hasListExports);
    EXPECT_EQ(module.setListData != nullptr, c.hasListExports);
    // No module here exports the QR functions, so both stay null.
    EXPECT_EQ(module.getQRType, nullptr);
    EXPECT_EQ(module.reCreateQR, nullptr);

    // Creating an element by the reported name ties the registry's class to the module: CType and
    // CMode must read back as the row gives them.
    const auto element = TLEClassRegistry::create(name);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->propertyOr<int>(u"CType", -1), c.cType);
    EXPECT_EQ(element->propertyOr<int>(u"CMode", -1), c.cMode);
    // CType cannot be written: writeProperty returns false for it.
    EXPECT_FALSE(element->writeProperty(u"CType", 7));
}

// setButton returns -1 and fills the page, the hint, the image index and a 24 by 24 picture. The
// seeded field2 and field4 show that it leaves the other fields untouched.
TEST_P(Modules, FillThePaletteRecord) {
    const ModuleCase &c = GetParam();
    TLEPaletteRecord record;
    record.field2 = "kept";
    record.field4 = "kept too";
    EXPECT_EQ(c.module().setButton(record), -1);
    EXPECT_EQ(record.page, "Общие");
    EXPECT_EQ(record.classHint, c.hint);
    EXPECT_EQ(record.field2, "kept");
    EXPECT_EQ(record.field4, "kept too");
    EXPECT_EQ(record.imageIndex, 0);
    EXPECT_EQ(record.picture.size(), QSize(24, 24));
}

// The nullptr calls only check that a module copes with a missing list. getStringsList is called
// only where the module exports it.
TEST_P(Modules, GiveTheirCaptionsOnlyWhenGivenAList) {
    const ModuleCase &c = GetParam();
    QStringList captions{"old line"};
    c.module().getPropList(&captions);
    EXPECT_EQ(captions.size(), c.captionCount);
    EXPECT_EQ(captions.mid(0, 2), c.firstCaptions);
    c.module().getPropList(nullptr);
    if (c.module().getStringsList)
        c.module().getStringsList(nullptr);
}

TEST_P(Modules, RefuseAnElementOfAnotherClass) {
    const ModuleCase &c = GetParam();
    // Each module gets an element it does not own: the combo module gets a masked edit, and every
    // other module gets a combo.
    auto other = TLEClassRegistry::create(c.className == "TLECmbox" ? "TLEMaskEdit" : "TLECmbox");
    QStringList lines;
    QStringList values{"05"};
    if (c.module().getData) {
        EXPECT_FALSE(c.module().getData("X(", ")", other.get(), lines, false));
        EXPECT_FALSE(c.module().getData("X(", ")", nullptr, lines, false));
    }
    if (c.module().setData) {
        EXPECT_FALSE(c.module().setData(other.get(), values));
        EXPECT_FALSE(c.module().setData(nullptr, values));
    }
    // A refusal writes no line and takes no value.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(values, QStringList{"05"});
}

INSTANTIATE_TEST_SUITE_P(Editing, Modules, testing::ValuesIn(kModules), kCaseName);

// --- property tables

struct TableCase {
    const char *name;
    QString className;
    QStringList properties;               // in stream order
    std::map<QString, TLEValue> defaults; // of a new element
    QString storedRecord; // a new element at (1, 2, 3, 4) as a layout writer stores it
};

// Failures name the row.
void PrintTo(const TableCase &c, std::ostream *os) {
    *os << c.name;
}

// The five geometry names that open every property table.
const QStringList kGeometry{"Tag", "Left", "Top", "Width", "Height"};

// storedRecord shows which properties a new element writes. Tag and Active are left out, while
// ParentCB = '' and MaxValue = 0 are written even at their default values, so storage is decided
// per property.
const TableCase kTables[] = {
    {"CheckBox",
     "TLECheckBox",
     kGeometry + QStringList{"Hint", "Enabled", "Caption", "Font", "CType", "CMode", "Active",
                             "ActSave", "Address", "Acces", "ParentCB"},
     {{"Caption", QString()},
      {"Active", 0},
      {"ActSave", 0},
      {"Address", QString()},
      {"Acces", 0},
      {"Enabled", true},
      {"Font", TLEFont()}},
     "object Box1: TLECheckBox\n  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n"
     "  Caption = ''\n  Address = ''\n  Acces = 0\nend\n"},
    {"Combo",
     "TLECmbox",
     kGeometry + QStringList{"Hint", "Enabled", "Items", "CType", "CMode", "Active", "ActSave",
                             "ParentCB", "NumData", "MaskValue", "Increment", "SItemList",
                             "Itemslist"},
     {{"Items", QStringList()},
      {"Active", 0},
      {"ActSave", 1},
      {"ParentCB", QString()},
      {"NumData", true},
      {"MaskValue", 2},
      {"Increment", 0},
      {"SItemList", QString("не задан")},
      {"Itemslist", QStringList()}},
     "object Box1: TLECmbox\n  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n"
     "  ParentCB = ''\n  NumData = True\n  MaskValue = 2\n  Increment = 0\n"
     "  Itemslist.Strings = ()\nend\n"},
    {"MaskEdit",
     "TLEMaskEdit",
     kGeometry + QStringList{"Cursor", "Hint", "Enabled", "CType", "CMode", "Active", "ActSave",
                             "ParentCB", "MaxValue", "MinValue", "MaxLength", "MaskValue",
                             "CheckValue", "DigitValue", "Separator", "Space", "SpaceFirst",
                             "NullStr"},
     {{"Cursor", 0},
      {"Active", -1},
      {"ActSave", 0},
      {"MaxValue", 0},
      {"MinValue", 0},
      {"MaxLength", 0},
      {"MaskValue", QString()},
      {"CheckValue", QString()},
      {"DigitValue", true},
      {"Separator", QString()},
      {"Space", QString()},
      {"SpaceFirst", false},
      {"NullStr", false}},
     "object Box1: TLEMaskEdit\n  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n"
     "  ParentCB = ''\n  MaxValue = 0\n  MinValue = 0\n  DigitValue = True\n"
     "  SpaceFirst = False\n  NullStr = False\nend\n"},
    {"TimeDate",
     "TLETimDt",
     kGeometry + QStringList{"Hint", "Enabled", "CType", "CMode", "Active", "ActSave", "ParentCB",
                             "TimeDate", "System"},
     {{"Active", 0}, {"ActSave", 1}, {"ParentCB", QString()}, {"TimeDate", int(TLE::tdTime)}},
     "object Box1: TLETimDt\n  Left = 1\n  Top = 2\n  Width = 3\n  Height = 4\n"
     "  ParentCB = ''\n  TimeDate = tdTime\nend\n"},
};

using Tables = ElementTable<TableCase>;

TEST_P(Tables, ListThePropertiesInStreamOrder) {
    const TableCase &c = GetParam();
    const auto element = TLEClassRegistry::create(c.className);
    ASSERT_TRUE(element);
    QStringList names;
    // entries() gives the properties in stream order, and that order is what the comparison
    // checks.
    for (const TLEProperty &property : element->publishedProperties().entries())
        names.append(property.name);
    EXPECT_EQ(names, c.properties);
}

TEST_P(Tables, StartFromTheClassDefaults) {
    const TableCase &c = GetParam();
    const auto element = TLEClassRegistry::create(c.className);
    ASSERT_TRUE(element);
    for (const auto &[name, expected] : c.defaults) {
        EXPECT_EQ(element->readProperty(name), expected) << qPrintable(name);
        const TLEProperty *property = element->publishedProperties().find(name);
        ASSERT_TRUE(property);
        // Only properties with IfChanged storage are also compared with their declared
        // defaultValue; the others are checked only by reading them.
        if (property->storage == TLEStorage::IfChanged) {
            EXPECT_EQ(property->defaultValue, expected) << qPrintable(name);
        }
    }
}

TEST_P(Tables, StoreWhatTheDesignerStores) {
    const TableCase &c = GetParam();
    auto element = TLEClassRegistry::create(c.className);
    ASSERT_TRUE(element);
    element->setObjectName("Box1");
    // The bounds 1, 2, 3, 4 become Left, Top, Width and Height in the record, and Box1 becomes the
    // object name in its first line.
    element->setBounds({1, 2, 3, 4});
    EXPECT_EQ(recordText(*element), c.storedRecord);
}

INSTANTIATE_TEST_SUITE_P(Editing, Tables, testing::ValuesIn(kTables), kCaseName);

} // namespace

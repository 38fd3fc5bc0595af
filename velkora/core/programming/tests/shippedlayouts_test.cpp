// Every shipped programming layout opens at every access level with its pages, its governing
// check boxes and editors placed as the program editor places them, and reaches every writable
// parameter of its meter type's table (the schedules GRF01 … GRF36 through the box GRF).
#include "programtesting.h"

#include "elements/contract/tleelement.h"
#include "velkora/core/programming/programeditor.h"

#include <QFile>
#include <QListWidget>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace {

// The expected facts of one shipped layout, compared against what ProgramEditor builds when it
// opens the type.
struct ShippedLayout {
    const char *type;
    QStringList pages;
    QStringList adminOnly; // addresses of the boxes with Acces 1
};

const QStringList kKx220Pages{QStringLiteral("Служебные параметры"),
                              QStringLiteral("Параметры тарификации"),
                              QStringLiteral("Режимы работы")};
const QStringList kKx410Pages{
    QStringLiteral("Служебные параметры"), QStringLiteral("Параметры учета"),
    QStringLiteral("Надписи на индикаторе"), QStringLiteral("Параметры тарификации"),
    QStringLiteral("Режимы работы")};
// The boxes that must be disabled above access level 1, by Address.
const QStringList kKx220Admin{"CONST", "IDPAS", "PASSW"};
const QStringList kKx410Admin{"FCCUR", "FCVOL", "CONST", "CPU_A", "IDPAS", "PASSW"};

// The three KX220 types share one set of pages and restricted boxes, and the two kx410 types share
// another.
const ShippedLayout kShipped[] = {
    {"KX220Mv02", kKx220Pages, kKx220Admin}, {"KX220Mv03", kKx220Pages, kKx220Admin},
    {"KX220Mv04", kKx220Pages, kKx220Admin}, {"kx410v6_3", kKx410Pages, kKx410Admin},
    {"kx410v8_4", kKx410Pages, kKx410Admin},
};

// The writable addresses of a meter type's parameter table (config/Params).
QStringList writableAddresses(const QString &type) {
    // VELKORA_SOURCE_PARAMS must be a string literal, since it is joined to "/" by literal
    // concatenation.
    QFile file(QStringLiteral(VELKORA_SOURCE_PARAMS "/") + type + QStringLiteral(".txt"));
    // EXPECT rather than ASSERT: a missing table records a failure and returns an empty list, so
    // the caller's loop runs zero times.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList addresses;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Lines are tab-separated, with the address first and its flags second. A line counts only
        // with at least three fields and a W in the flags; for example "TAVER\tRW\t…" adds TAVER.
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() > 2 && fields[1].contains(QLatin1Char('W')))
            addresses.append(fields[0]);
    }
    return addresses;
}

QString addressOf(const TLEElement *box) {
    return box->propertyOr<QString>(u"Address", QString());
}

struct LevelCase {
    ShippedLayout layout;
    int level;
};

class ShippedProgrammingLayout : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ShippedProgrammingLayout, OpensWithPagesBoxesAndRestrictedBoxes) {
    const LevelCase &c = GetParam();
    ProgramEditor editor(stagedHome(), stagedModules(), c.level);
    const std::optional<QString> failure = editor.open(QString::fromLatin1(c.layout.type));
    // failure->toStdString() runs only when the assertion fails, that is only when the optional
    // holds a message.
    ASSERT_FALSE(failure) << failure->toStdString();

    QStringList captions;
    for (const ProgramEditor::Page &page : editor.pages())
        captions.append(page.caption);
    EXPECT_EQ(captions, c.layout.pages);
    ASSERT_FALSE(editor.boxes().isEmpty());
    for (const ProgramEditor::Box &box : editor.boxes()) {
        const QString address = addressOf(box.element);
        EXPECT_FALSE(editor.isTicked(box.element)) << address.toStdString();
        // Levels 0 and 1 enable every box, and levels 2 and 3 disable the listed ones. For
        // example, kx410v6_3 at level 2 expects FCCUR disabled and TAVER enabled.
        const bool restricted = c.layout.adminOnly.contains(address) && c.level > 1;
        EXPECT_EQ(box.element->isEnabled(), !restricted) << address.toStdString();
        EXPECT_EQ(box.element->active(), 1);
    }
    for (const ProgramEditor::Page &page : editor.pages()) {
        for (const TLEElement *element : page.elements) {
            // Elements with cType 3 are left out; every other element on every page must be
            // disabled right after open.
            if (element->cType() != 3) {
                EXPECT_FALSE(element->isEnabled()) << element->objectName().toStdString();
            }
        }
    }
}

class ShippedParameters : public ::testing::TestWithParam<ShippedLayout> {};

TEST_P(ShippedParameters, EveryWritableParameterOfTheTableHasItsBox) {
    const QString type = QString::fromLatin1(GetParam().type);
    ProgramEditor editor(stagedHome(), stagedModules(), 0);
    ASSERT_FALSE(editor.open(type));
    QSet<QString> reachable;
    for (const ProgramEditor::Box &box : editor.boxes())
        reachable.insert(addressOf(box.element));
    // The set's size equals the box count only if no two boxes share an address.
    EXPECT_EQ(reachable.size(), editor.boxes().size()) << "one box per parameter";
    for (const QString &address : writableAddresses(type)) {
        // The program editor fills a box from every address that begins with its own.
        const bool boxed = std::any_of(reachable.cbegin(), reachable.cend(),
                                       [&](const QString &box) { return address.startsWith(box); });
        EXPECT_TRUE(boxed) << address.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedParameters, ::testing::ValuesIn(kShipped),
                         [](const auto &info) { return std::string(info.param.type); });

struct BitCodedCase {
    const char *name;
    const char *type;
    const char *address;
    const char *value;   // as the meter sends it
    QStringList checked; // the items it checks, in the element's order
};

class BitCodedParameter : public ::testing::TestWithParam<BitCodedCase> {};

// A value read from the meter checks the items it stands for, and is sent back unchanged.
TEST_P(BitCodedParameter, ShowsItsItemsAndIsSentBackAsRead) {
    const BitCodedCase &c = GetParam();
    ProgramEditor editor(stagedHome(), stagedModules(), 0);
    ASSERT_FALSE(editor.open(QString::fromLatin1(c.type)));
    // For example, kx410v6_3 with CONDI and "05" gives the line CONDI(05).
    const QString line = QString::fromLatin1(c.address) + '(' + QString::fromUtf8(c.value) + ')';
    editor.fill({line});
    editor.setTicked(boxOf(editor, c.address), true);
    QStringList checked;
    // findChildren returns every list under the editor, and their checked items are joined in
    // order. A parameter with several groups, such as TELEM, therefore yields one item per group,
    // including repeats like "отключен".
    for (const QListWidget *list : editorOf(editor, c.address)->findChildren<QListWidget *>())
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                checked.append(list->item(i)->text());
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(editor.gather(false).lines, QStringList{line});
}

// Values are as the meter sends them, including HIDDE's comma-separated form. The checked texts
// are exactly what the elements show, in the element's order.
const BitCodedCase kBitCoded[] = {
    {"OperatingModeKx410",
     "kx410v6_3",
     "CONDI",
     "05",
     {"Программирование без нажатия ДСТП", "Контроль вскрытия крышки"}},
    {"OperatingModeKx220",
     "KX220Mv02",
     "CONDI",
     "10",
     {"Учет энергии по модулю", "Индикация мощности"}},
    {"PulseInputs",
     "kx410v8_4",
     "INMOD",
     "27",
     {"оба фронта", "нарастающий фронт", "падающий фронт", "отключен"}},
    {"TelemetryOutputs",
     "kx410v6_3",
     "TELEM",
     "33",
     {"импульсы A+", "импульсы A-", "отключен", "отключен"}},
    {"HiddenFrames", "kx410v8_4", "HIDDE", "5,0,0,32768", {"Кадр 1", "Кадр 3", "Кадр 16"}},
    {"DisplayMode", "KX220Mv03", "INDIC", "178", {"1 с", "2 с", "8 с", "2"}},
    {"DisplayModeAutomatic",
     "KX220Mv04",
     "INDIC",
     "91",
     {"1 с", "4 с", "автоматическая", "1", "2"}},
};

INSTANTIATE_TEST_SUITE_P(Shipped, BitCodedParameter, ::testing::ValuesIn(kBitCoded),
                         [](const auto &info) { return std::string(info.param.name); });

// Every shipped type at levels 0 to 3: five types times four levels gives 20 cases.
std::vector<LevelCase> levelCases() {
    std::vector<LevelCase> cases;
    for (const ShippedLayout &layout : kShipped)
        for (int level = 0; level <= 3; ++level)
            cases.push_back({layout, level});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedProgrammingLayout, ::testing::ValuesIn(levelCases()),
                         [](const auto &info) {
                             // Names cases like kx410v6_3_level2.
                             return std::string(info.param.layout.type) + "_level" +
                                    std::to_string(info.param.level);
                         });

} // namespace

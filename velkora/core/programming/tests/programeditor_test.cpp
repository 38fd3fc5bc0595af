// The programming form without its window: ticking, value gathering, select and deselect all,
// program file lines, filling and ticking from a program file, and layouts that are odd or
// damaged.
#include "programtesting.h"

#include "elements/contract/tleelement.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/programming/elementmessages.h"
#include "velkora/core/programming/programeditor.h"
#include "velkora/core/programming/programfile.h"

namespace {

// The layout type that the staged home serves; ShippedForm's SetUp and RestrictedForm open it and
// require no failure.
const QString kType = QStringLiteral("kx410v6_3");

// Gives each test an editor at access level 0 that is already open on kType; open returns a
// message only on failure, so SetUp asserts there is none.
class ShippedForm : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(mEditor.open(kType)); }
    // Ticks the box of `address` and gives its editor `text` (none: its default).
    void tick(const QString &address, const QString &text = {}) {
        // gtest's ASSERT returns only from this helper, so a missing box records a failure while
        // the calling test keeps running.
        TLEElement *box = boxOf(mEditor, address);
        ASSERT_NE(box, nullptr);
        mEditor.setTicked(box, true);
        // Leaving the text empty keeps the editor's default, which the DefaultsOfNewForm case
        // relies on.
        if (!text.isEmpty())
            setEditorText(editorOf(mEditor, address), text);
    }

    // Access level 0 leaves every box enabled; compare RestrictedForm at level 2, where
    // administrator boxes stay disabled.
    ProgramEditor mEditor{stagedHome(), stagedModules(), 0};
};

// Ticking enables only the editors governed by that box, so another box's editor stays disabled,
// and unticking disables them again.
TEST_F(ShippedForm, TickingEnablesOnlyTheBoxsOwnEditors) {
    mEditor.setTicked(boxOf(mEditor, "TAVER"), true);
    EXPECT_TRUE(editorOf(mEditor, "TAVER")->isEnabled());
    EXPECT_FALSE(editorOf(mEditor, "SPEED")->isEnabled());
    mEditor.setTicked(boxOf(mEditor, "TAVER"), false);
    EXPECT_FALSE(editorOf(mEditor, "TAVER")->isEnabled());
}

// The ticks are applied in the order listed, while `lines` is the expected gathering, which
// follows layout order whatever the ticking order.
struct GatherCase {
    const char *name;
    std::vector<std::pair<QString, QString>> ticks; // address, editor text
    QStringList lines;
};

class Gathering : public ShippedForm, public ::testing::WithParamInterface<GatherCase> {};

// gather(false) validates and converts each ticked editor's text into an ADDR(value) line.
TEST_P(Gathering, GivesTheTickedBoxesRequestLinesInLayoutOrder) {
    for (const auto &[address, text] : GetParam().ticks)
        tick(address, text);
    const ProgramEditor::Gathering gathered = mEditor.gather(false);
    ASSERT_TRUE(gathered.ok);
    EXPECT_EQ(gathered.lines, GetParam().lines);
}

// The cases show the converted forms: "Март" gives 03, FCCUR "25" is padded to 0025, CONST "4000"
// to 04000, and CORTI "-5" to -05. Ticking TAVER before MOSUM still gives MOSUM first. Password
// and display texts pass through unchanged, spaces included.
const GatherCase kGatherCases[] = {
    {"NothingTicked", {}, {}},
    {"PeriodThenMonthGiveLayoutOrder",
     {{"TAVER", "15"}, {"MOSUM", "Март"}},
     {"MOSUM(03)", "TAVER(15)"}},
    {"DefaultsOfNewForm", {{"TRSUM", {}}, {"TAVER", {}}}, {"TRSUM(00)", "TAVER(03)"}},
    {"RatiosMasked", {{"FCCUR", "25"}, {"CONST", "4000"}}, {"FCCUR(0025)", "CONST(04000)"}},
    {"SignedCorrection", {{"CORTI", "-5"}, {"LENTM", "-12"}}, {"CORTI(-05)", "LENTM(-12)"}},
    {"SpeedAndRelayPositions",
     {{"SPEED", "9600 бод"}, {"REL_2", "включение по команде по интерфейсу"}},
     {"SPEED(05)", "REL_2(6)"}},
    {"DisplayTextAndPassword",
     {{"GROU2", "Ввод 2"}, {"PASSW", "12 34a"}},
     {"PASSW(12 34a)", "GROU2(Ввод 2)"}},
};

// The generated names become test names, so each case name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kx410, Gathering, ::testing::ValuesIn(kGatherCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A refused value ends gathering: no lines come back even for the valid TAVER box. `refused` and
// `page` point at the CONST editor and its page so that a window can show it.
TEST_F(ShippedForm, RefusedValueStopsGatheringAtItsElement) {
    tick("TAVER");
    tick("CONST", "12a");
    // Built before gather, so that it takes the refused element's message instead of having it
    // shown; texts() then returns that message.
    ElementMessages messages;
    const ProgramEditor::Gathering gathered = mEditor.gather(false);
    EXPECT_FALSE(gathered.ok);
    EXPECT_TRUE(gathered.lines.isEmpty());
    EXPECT_EQ(gathered.refused, editorOf(mEditor, "CONST"));
    EXPECT_EQ(gathered.page, 2);
    EXPECT_EQ(messages.texts(), QStringList{"Неверный формат параметра!"});
}

// Save mode keeps the raw text without validation (the same "12a" refused above), also saves
// unticked boxes with an empty value, and leaves out the clock lines even for a ticked TIME_ box.
TEST_F(ShippedForm, SaveModeKeepsRawTextsOfEveryBoxAndNoClock) {
    tick("CONST", "12a");
    tick("TIME_");
    const ProgramEditor::Gathering gathered = mEditor.gather(true);
    EXPECT_TRUE(gathered.ok);
    EXPECT_TRUE(gathered.lines.contains("CONST(12a)"));
    EXPECT_TRUE(gathered.lines.contains("FCCUR()")) << "unticked boxes are saved too";
    for (const QString &line : gathered.lines)
        EXPECT_FALSE(line.startsWith("TIME_") || line.startsWith("DATE_")) << line.toStdString();
}

// selectAll leaves PASSW as it was and leaves IDPAS unticked. With PASSW ticked beforehand, the
// ticked count is one less than the number of boxes; deselectAll then clears PASSW too.
TEST_F(ShippedForm, SelectAllLeavesPasswordAndAddressAndDeselectAllClearsThem) {
    tick("PASSW");
    mEditor.selectAll();
    EXPECT_TRUE(mEditor.isTicked(boxOf(mEditor, "PASSW"))) << "kept as it was";
    EXPECT_FALSE(mEditor.isTicked(boxOf(mEditor, "IDPAS")));
    EXPECT_EQ(mEditor.tickedNames().size(), mEditor.boxes().size() - 1);
    mEditor.deselectAll();
    EXPECT_TRUE(mEditor.tickedNames().isEmpty());
}

// At level 2, the FCCUR box stays disabled and unticked after both selectAll and tickByNames.
// tickByNames returns the boxes it refused, and gathering skips FCCUR's filled value.
TEST(RestrictedForm, NeitherSelectAllNorAFileTicksAnAdministratorsBox) {
    ProgramEditor editor(stagedHome(), stagedModules(), 2);
    ASSERT_FALSE(editor.open(kType));
    editor.selectAll();
    TLEElement *ratio = boxOf(editor, "FCCUR");
    EXPECT_FALSE(ratio->isEnabled());
    EXPECT_FALSE(editor.isTicked(ratio));
    editor.deselectAll();
    // Filling comes before ticking, the same order that programRequests uses.
    editor.fill({"FCCUR(0040)", "TAVER(15)"});
    const QStringList kept =
        editor.tickByNames({ratio->objectName(), boxOf(editor, "TAVER")->objectName()});
    EXPECT_FALSE(editor.isTicked(ratio));
    EXPECT_FALSE(ratio->isEnabled());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().contains("FCCUR")) << kept.first().toStdString();
    const ProgramEditor::Gathering gathered = editor.gather(false);
    ASSERT_TRUE(gathered.ok);
    EXPECT_EQ(gathered.lines, QStringList{"TAVER(15)"});
}

// Round trip: save, split, open, fill, then tick by name. It must reproduce the ticked boxes, the
// gathered requests and the very same file lines.
TEST_F(ShippedForm, ProgramFileLinesLoadIntoANewFormAsTheyWere) {
    tick("TAVER", "15");
    tick("MOSUM", "Март");
    tick("GROU1", "ПС Южный");
    const QStringList lines = mEditor.programFileLines();
    // The assertion guarantees enough lines for lines[0] and for mid(1, 4) below.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], kType);
    // The last ticked box of the form comes first.
    EXPECT_EQ(lines.mid(1, 4), (QStringList{boxOf(mEditor, "GROU1")->objectName(),
                                            boxOf(mEditor, "TAVER")->objectName(),
                                            boxOf(mEditor, "MOSUM")->objectName(), "-@-"}));

    QString fault;
    const std::optional<programfile::Content> content = programfile::split(lines, &fault);
    ASSERT_TRUE(content) << fault.toStdString();
    ProgramEditor loaded(stagedHome(), stagedModules(), 0);
    ASSERT_FALSE(loaded.open(content->type));
    loaded.fill(content->lines);
    loaded.tickByNames(content->tickNames);
    EXPECT_EQ(loaded.tickedNames(), mEditor.tickedNames());
    EXPECT_EQ(loaded.gather(false).lines, mEditor.gather(false).lines);
    EXPECT_EQ(loaded.programFileLines(), lines);
}

// With nothing ticked, the file is just the type and the separator, followed by every value in
// save mode.
TEST_F(ShippedForm, SavingWithNothingTickedGivesTypeSeparatorAndEveryValue) {
    const QStringList lines = mEditor.programFileLines();
    EXPECT_EQ(lines.mid(0, 2), (QStringList{kType, "-@-"}));
    EXPECT_EQ(lines.mid(2), mEditor.gather(true).lines);
}

// Without a separator, split treats every line after the type as a name, "TAVER(30)" included.
// Ticking ignores that unknown name, and with nothing filled TAVER gathers its default 03 rather
// than 30.
TEST_F(ShippedForm, FileWithoutSeparatorOnlyTicks) {
    const QString period = boxOf(mEditor, "TAVER")->objectName();
    const auto content = programfile::split({kType, period, "TAVER(30)"});
    ASSERT_TRUE(content);
    mEditor.fill({}); // no separator: no values
    mEditor.tickByNames(content->tickNames);
    EXPECT_EQ(mEditor.tickedNames(), QStringList{period});
    EXPECT_EQ(mEditor.gather(false).lines, QStringList{"TAVER(03)"}) << "not filled";
}

// Odd and damaged layouts in a home of their own.
class OwnLayout : public ::testing::Test {
protected:
    // Writes a layout named "own" into this test's own home from the programming header and
    // `records`, then opens it. EXPECT rather than ASSERT, so that open is still tried.
    std::optional<QString> open(const QString &records,
                                const QStringList &pages = {"Первая", "Вторая"}) {
        EXPECT_TRUE(mHome.writeLayout("own", programmingHeader(pages) + records));
        return mEditor.open("own");
    }

    TestHome mHome;
    // Declared after mHome because members are constructed in declaration order, so the home's
    // path exists before the editor is made.
    ProgramEditor mEditor{mHome.path(), stagedModules(), 0};
};

// A check box with address TAVER and a combo box governed through ParentCB. Tag is the page
// number, as the tests below bear out (boxes().first().page is 2 here, and Tag 0 is refused).
const QString kPeriodBox = QStringLiteral(
    "object LECheckBox1: TLECheckBox\n  Tag = 2\n  Caption = 'Период'\n  Address = 'TAVER'\nend\n"
    "object LECmbox1: TLECmbox\n  Tag = 2\n  ParentCB = 'LECheckBox1'\n  NumData = False\n"
    "  Itemslist.Strings = (\n    '15'\n    '30')\nend\n");

// Both page captions are kept even though page 1 holds no element.
TEST_F(OwnLayout, FirstElementOnPageTwoGivesAnEmptyFirstPage) {
    ASSERT_FALSE(open(kPeriodBox));
    ASSERT_EQ(mEditor.pages().size(), 2);
    EXPECT_EQ(mEditor.pages()[0].caption, "Первая");
    EXPECT_TRUE(mEditor.pages()[0].elements.isEmpty());
    EXPECT_EQ(mEditor.boxes().constFirst().page, 2);
}

// The combo box comes before the box it names in ParentCB and is still governed by it. The label
// under NOTE_ is enabled when that box is ticked but adds no request line.
TEST_F(OwnLayout, BoxWithOnlyALabelAddsNothingAndEditorMayComeFirst) {
    ASSERT_FALSE(open(QStringLiteral(
        "object LECmbox1: TLECmbox\n  Tag = 1\n  ParentCB = 'LECheckBox2'\n  NumData = False\n"
        "  Itemslist.Strings = (\n    '15')\nend\n"
        "object LECheckBox1: TLECheckBox\n  Tag = 1\n  Address = 'NOTE_'\nend\n"
        "object LELabel1: TLELabel\n  Tag = 1\n  Caption = 'Пояснение'\n"
        "  ParentCB = 'LECheckBox1'\nend\n"
        "object LECheckBox2: TLECheckBox\n  Tag = 1\n  Address = 'TAVER'\nend\n")));
    mEditor.tickByNames({"LECheckBox1", "LECheckBox2"});
    EXPECT_TRUE(elementOf(mEditor, "LELabel1")->isEnabled());
    EXPECT_TRUE(elementOf(mEditor, "LECmbox1")->isEnabled());
    EXPECT_EQ(mEditor.gather(false).lines, QStringList{"TAVER(15)"});
}

// A box governs only editors on its own page: the page-2 combo stays disabled, and the ticked box
// gathers no line.
TEST_F(OwnLayout, EditorOnAnotherPageIsNotGoverned) {
    ASSERT_FALSE(open(QStringLiteral(
        "object LECheckBox1: TLECheckBox\n  Tag = 1\n  Address = 'TAVER'\nend\n"
        "object LECmbox1: TLECmbox\n  Tag = 2\n  ParentCB = 'LECheckBox1'\n  NumData = False\n"
        "  Itemslist.Strings = (\n    '15')\nend\n")));
    mEditor.tickByNames({"LECheckBox1"});
    EXPECT_FALSE(elementOf(mEditor, "LECmbox1")->isEnabled());
    EXPECT_TRUE(mEditor.gather(false).lines.isEmpty());
}

// Box address GROU matches the lines GROU1 and GROU2 by prefix, and these go to the two edits in
// layout order. TAVER(15) and the address-less "(третья)" stay unused, and the gathered lines
// carry the box's address, GROU.
TEST_F(OwnLayout, FillingByAddressPrefixServesEditorsInLayoutOrder) {
    ASSERT_FALSE(open(QStringLiteral(
        "object LECheckBox1: TLECheckBox\n  Tag = 1\n  Address = 'GROU'\nend\n"
        "object LEMaskEdit1: TLEMaskEdit\n  Tag = 1\n  ParentCB = 'LECheckBox1'\n"
        "  DigitValue = False\nend\n"
        "object LEMaskEdit2: TLEMaskEdit\n  Tag = 1\n  Top = 30\n  ParentCB = 'LECheckBox1'\n"
        "  DigitValue = False\nend\n")));
    mEditor.fill({"GROU1(первая)", "TAVER(15)", "GROU2(вторая)", "(третья)"});
    mEditor.tickByNames({"LECheckBox1"});
    EXPECT_EQ(mEditor.gather(false).lines, (QStringList{"GROU(первая)", "GROU(вторая)"}));
}

// A damaged layout case: `code` is the expected first line of the failure message.
struct DamagedCase {
    const char *name;
    QString records;  // after the header; ignored when `bytes` is set
    QByteArray bytes; // a layout file as it stands
    QString code;     // first line of the message
};

class DamagedLayout : public OwnLayout, public ::testing::WithParamInterface<DamagedCase> {};

// Raw bytes go to the file as they are; otherwise the records get the programming header. Either
// way, a failed open must leave no pages and no boxes.
TEST_P(DamagedLayout, GivesItsCodedMessageAndKeepsNothing) {
    const DamagedCase &c = GetParam();
    std::optional<QString> failure;
    if (!c.bytes.isEmpty()) {
        mHome.writeLayoutBytes("own", c.bytes);
        failure = mEditor.open("own");
    } else {
        failure = open(c.records);
    }
    ASSERT_TRUE(failure);
    // section with 0, 0 takes the text before the first CR LF, which is the code line.
    EXPECT_EQ(failure->section("\r\n", 0, 0), c.code) << failure->toStdString();
    EXPECT_TRUE(mEditor.pages().isEmpty());
    EXPECT_TRUE(mEditor.boxes().isEmpty());
}

// The explicit length keeps the embedded NUL bytes, which the char-pointer constructor would stop
// at.
const DamagedCase kDamagedCases[] = {
    {"ClassWithoutModule", "object LEBogus1: TLEBogus\n  Tag = 1\nend\n", {}, "Err420"},
    {"PageNumberZero", "object LECheckBox1: TLECheckBox\n  Tag = 0\nend\n", {}, "Err420"},
    {"UnknownProperty",
     "object LECheckBox1: TLECheckBox\n  Tag = 1\n  Bogus = 1\nend\n",
     {},
     "Err420"},
    {"TruncatedRecord", {}, QByteArray("TPF0\x09TLEObject\x00\x0APageCount\x02", 26), "Err420"},
    {"NotALayout", {}, QByteArray("this is no layout"), "Err420"},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedLayout, ::testing::ValuesIn(kDamagedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The layout names a module library that cannot be loaded. The message names the library, and only
// the start up to its ": " is compared, since the loader's text follows.
TEST_F(OwnLayout, MissingModuleGivesErr330) {
    ASSERT_TRUE(mHome.writeLayout(
        "own", QStringLiteral("object TLEObject\n  ObjectName.Strings = (\n    'TLEAbsent')\n"
                              "  DLLName.Strings = (\n    'tleabsent.dll')\nend\n")));
    const std::optional<QString> failure = mEditor.open("own");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->startsWith(
        QStringLiteral("ERR330\r\nНевозможно загрузить компоненты!\r\ntleabsent.dll: ")))
        << failure->toStdString();
}

// Neither a type that has no layout nor a type written as a path opens anything; both give ERR410
// with a path ending in .mtr.
TEST_F(OwnLayout, MissingLayoutGivesErr410WithItsPath) {
    for (const QString &type : {QStringLiteral("absent"), QStringLiteral("../Config/own")}) {
        const std::optional<QString> failure = mEditor.open(type);
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->startsWith("ERR410\r\nФайл конфигурации не найден!\r\n"));
        EXPECT_TRUE(failure->endsWith(".mtr")) << failure->toStdString();
    }
}

} // namespace

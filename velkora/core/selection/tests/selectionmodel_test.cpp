/*
 * Tests SelectionModel on the shipped kx410v6_3 description and on small descriptions written to a
 * temporary folder. A table of operation sequences (check, uncheck, select singles, clear) with
 * scripted wizard replies checks the entry lines and file lines that result. For every case it
 * also checks that a row is checked exactly when it has an entry. Separate tests cover the row
 * list, what the wizard receives, selectSingles, the configuration name at the head of
 * selectedParameters, and a description edited after the model was built.
 */
#include "selectiontesting.h"

#include <gtest/gtest.h>

namespace {

// Rows of the shipped kx410v6_3 selection used below.
constexpr qsizetype kIdentifier = 0;   // Идентификатор=IDPAS()
constexpr qsizetype kTime = 5;         // Текущее время=TIME_()
constexpr qsizetype kMonthEnergy = 13; // Энергия за месяц=~~EMY#
constexpr qsizetype kCurrent = 18;     // Ток=CURRE()
// Row 45 is the last of the 46 rows.
constexpr qsizetype kLoadProfile = 45; // График нагрузки=~~GRF

// One step of a table case. Singles and Clear ignore row.
struct Op {
    enum Kind { Check, Uncheck, Singles, Clear } kind;
    qsizetype row = 0;
};

struct SelectionCase {
    const char *name;
    std::vector<Op> ops;
    QMap<QString, QStringList> wizard; // replies of the wizard per section
    QStringList entryLines;
    QStringList fileLines; // after the meter type line
};

void PrintTo(const SelectionCase &c, std::ostream *os) {
    *os << c.name;
}

class SelectionTable : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionTable, GivesTheSelectionListAndTheFileLines) {
    const SelectionCase &c = GetParam();
    FakeWizard wizard(c.wizard);
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", wizard.function());
    for (const Op &op : c.ops) {
        switch (op.kind) {
        case Op::Check:
            // Every row checked in the table has a request in the description, so no step may
            // produce a message.
            EXPECT_EQ(model.check(op.row), QString());
            break;
        case Op::Uncheck:
            model.uncheck(op.row);
            break;
        case Op::Singles:
            EXPECT_EQ(model.selectSingles(), QStringList());
            break;
        case Op::Clear:
            model.clear();
            break;
        }
    }
    EXPECT_EQ(model.entryLines(), c.entryLines);
    EXPECT_EQ(model.fileLines(), QStringList{"kx410v6_3"} + c.fileLines);
    // A row is checked exactly when it contributes an entry.
    for (qsizetype row = 0; row < model.rows().size(); ++row) {
        const bool contributes =
            std::any_of(model.entries().cbegin(), model.entries().cend(),
                        [row](const SelectionEntry &entry) { return entry.row == row; });
        EXPECT_EQ(model.rows().at(row).checked, contributes) << "row " << row;
    }
}

// Two replies for the monthly energy wizard, so row 13 always contributes two entries.
const QMap<QString, QStringList> kMonths{{"~~EMY#", {"EM0PE()", "EM1PE()"}}};

// CancelledWizard gives no reply for ~~EMY#, and WizardBuildingNothing gives an empty list for
// ~~GRF. In both the row stays unchecked and no entry or file line appears.
const SelectionCase kSelections[] = {
    {"FirstRowAlone", {{Op::Check, kIdentifier}}, {}, {"0@IDPAS()"}, {"Идентификатор@IDPAS()"}},
    {"InTheOrderOfChecking",
     {{Op::Check, kCurrent}, {Op::Check, kIdentifier}},
     {},
     {"18@CURRE()", "0@IDPAS()"},
     {"Ток@CURRE()", "Идентификатор@IDPAS()"}},
    {"UncheckRemovesOnlyItsRow",
     {{Op::Check, kIdentifier}, {Op::Check, kTime}, {Op::Uncheck, kIdentifier}},
     {},
     {"5@TIME_()"},
     {"Текущее время@TIME_()"}},
    {"CheckingACheckedRowAddsNothing",
     {{Op::Check, kIdentifier}, {Op::Check, kIdentifier}},
     {},
     {"0@IDPAS()"},
     {"Идентификатор@IDPAS()"}},
    {"WizardRowGivesEveryRequest",
     {{Op::Check, kMonthEnergy}},
     kMonths,
     {"13@EM0PE()", "13@EM1PE()"},
     {"Энергия за месяц@EM0PE()", "Энергия за месяц@EM1PE()"}},
    {"UncheckingAWizardRowRemovesAllItBuilt",
     {{Op::Check, kMonthEnergy}, {Op::Check, kIdentifier}, {Op::Uncheck, kMonthEnergy}},
     kMonths,
     {"0@IDPAS()"},
     {"Идентификатор@IDPAS()"}},
    {"CancelledWizardLeavesTheRowUnchecked", {{Op::Check, kMonthEnergy}}, {}, {}, {}},
    {"WizardBuildingNothingLeavesTheRowUnchecked",
     {{Op::Check, kLoadProfile}},
     {{"~~GRF", {}}},
     {},
     {}},
    {"ClearEmptiesEverything",
     {{Op::Check, kIdentifier}, {Op::Check, kMonthEnergy}, {Op::Clear}},
     kMonths,
     {},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Kx410, SelectionTable, ::testing::ValuesIn(kSelections),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SelectionModel, RowsAreTheSelectableParametersInFileOrder) {
    const SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", {});
    // 46 rows in the shipped kx410v6_3 SOMEPARAM, in file order.
    ASSERT_EQ(model.rows().size(), 46);
    EXPECT_EQ(model.rows().at(kIdentifier).name, "Идентификатор");
    EXPECT_TRUE(model.rows().at(kIdentifier).single);
    EXPECT_EQ(model.rows().at(kMonthEnergy).name, "Энергия за месяц");
    EXPECT_FALSE(model.rows().at(kMonthEnergy).single);
    EXPECT_EQ(model.rows().at(kLoadProfile - 2).name, "Журнал доступа");
    EXPECT_TRUE(model.entries().isEmpty());
}

TEST(SelectionModel, WizardGetsTheDescriptionPathAndTheSectionName) {
    FakeWizard wizard(kMonths);
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", wizard.function());
    model.check(kMonthEnergy);
    // The wizard receives the description's path and the raw "~~" request as its section.
    EXPECT_EQ(wizard.paths, QStringList{shipped("kx410v6_3").path()});
    EXPECT_EQ(wizard.sections, QStringList{"~~EMY#"});
}

TEST(SelectionModel, SelectSinglesAddsEverySingleRowAndKeepsEarlierChoices) {
    FakeWizard wizard(kMonths);
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", wizard.function());
    model.check(kMonthEnergy);
    model.check(kTime);
    EXPECT_EQ(model.selectSingles(), QStringList());
    const QStringList lines = model.entryLines();
    // Two wizard entries and TIME_() make 3. TIME_() is already checked, so 38 of the 39 single
    // rows are new.
    ASSERT_EQ(lines.size(), 3 + 38); // 39 single rows, TIME_() among them
    // Earlier choices keep their places at the front. The new singles follow in row order from row
    // 0, skipping row 5.
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{"13@EM0PE()", "13@EM1PE()", "5@TIME_()", "0@IDPAS()", "1@SNUMB()"}));
    EXPECT_EQ(lines.count("5@TIME_()"), 1);
    // The last single row is 44, because row 45 is the load-profile wizard row.
    EXPECT_EQ(lines.constLast(), "44@DATGR()");
    EXPECT_EQ(wizard.sections, QStringList{"~~EMY#"}); // no other wizard row was run
    for (const SelectionRow &row : model.rows())
        EXPECT_EQ(row.checked, row.single || row.name == "Энергия за месяц")
            << row.name.toStdString();
}

TEST(SelectionModel, SelectedParametersStartWithTheConfigurationName) {
    SelectionModel model(shipped("kx410v6_3"), "kx410v6_3", {});
    // An empty model gives just the empty configuration name.
    EXPECT_EQ(model.selectedParameters(), QStringList{""});
    model.check(kTime);
    model.check(kIdentifier);
    EXPECT_EQ(model.selectedParameters(), (QStringList{"", "TIME_()", "IDPAS()"}));
    model.setConfigurationName("monthly");
    EXPECT_EQ(model.selectedParameters(), (QStringList{"monthly", "TIME_()", "IDPAS()"}));
}

class EditedDescription : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 0 has a single '~' and row 3 a wizard reference. Only rows 1 and 2 are single.
        writeCp1251(mPath, "[SOMEPARAM]\nОдиночный=~X()\nВремя=TIME_()\nДата=DATE_()\n"
                           "Мастер=~~W\n");
    }
    QTemporaryDir mDir;
    QString mPath = mDir.filePath("kxtest.ini");
};

TEST_F(EditedDescription, SingleTildeRequestIsSentUnchangedButIsNoSingleRow) {
    FakeWizard wizard;
    SelectionModel model{MeterDescription(mPath), "kxtest", wizard.function()};
    EXPECT_FALSE(model.rows().at(0).single);
    EXPECT_EQ(model.check(0), QString());
    // "~X()" is no wizard reference, so it is taken as it stands and the wizard is never called.
    EXPECT_EQ(model.entryLines(), QStringList{"0@~X()"});
    EXPECT_TRUE(wizard.sections.isEmpty());
    model.clear();
    model.selectSingles();
    // selectSingles skips row 0, which is not single, and row 3, the wizard row.
    EXPECT_EQ(model.entryLines(), (QStringList{"1@TIME_()", "2@DATE_()"}));
}

TEST_F(EditedDescription, RowWhoseRequestIsGoneGivesErr300AndStaysUnchecked) {
    SelectionModel model{MeterDescription(mPath), "kxtest", {}};
    model.check(1);
    // The file is rewritten after the model was built, dropping Дата. The rows stay as they were
    // built.
    writeCp1251(mPath, "[SOMEPARAM]\nВремя=TIME_()\nМастер=~~W\n");
    // check reads the request again, finds none for Дата, and returns ERR300 naming the row.
    EXPECT_EQ(model.check(2), "ERR300\r\nОшибка определения параметра!\r\nДата");
    EXPECT_FALSE(model.rows().at(2).checked);
    EXPECT_EQ(model.entryLines(), QStringList{"1@TIME_()"});
    // Row 1 is already checked and rows 0 and 3 are not single, so only Дата is tried, and it
    // gives the same ERR300.
    EXPECT_EQ(model.selectSingles(),
              QStringList{"ERR300\r\nОшибка определения параметра!\r\nДата"});
}

TEST(SelectionModel, DescriptionWithoutSelectableParametersGivesNoRows) {
    QTemporaryDir dir;
    // SOMEPARAM is present but empty, and the INFO entry does not become a row.
    writeCp1251(dir.filePath("kxtest.ini"), "[SOMEPARAM]\n[INFO]\n1=IDPAS()\n");
    SelectionModel model{MeterDescription(dir.filePath("kxtest.ini")), "kxtest", {}};
    EXPECT_TRUE(model.rows().isEmpty());
    // Row 0 is out of range here, so check returns no message and changes nothing.
    EXPECT_EQ(model.check(0), QString());
    EXPECT_EQ(model.selectedParameters(), QStringList{""});
}

} // namespace

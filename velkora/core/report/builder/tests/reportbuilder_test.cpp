/*
 * Drives ReportBuilder end to end over a BuilderHome. Each test writes a description and a layout,
 * then builds with a RecordingHost and a fixed clock and inspects the resulting views. Every page
 * begins with seven header and footer views, so a layout element's view starts at index 7. The
 * Selection cases cover how Number, CNumber and Address pick answer lines and how ratios scale
 * them. The remaining tests cover pages, geometry, module dressing, progress, cancelling and
 * errors.
 */
#include "velkora/core/report/builder/reportbuilder.h"

#include "builderhome.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/report/builder/pagedecoration.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kType = "kxtest";

// A label on page `tag` at (100, 200), 120 by 19, captioned 'Энергия'. Each line of `properties`
// must end with a newline, since the text is spliced in before SSeparator.
QString label(const QString &properties, int tag = 1) {
    return "object LELabel1: TLELabel\n  Tag = " + QString::number(tag) +
           "\n  Left = 100\n  Top = 200\n  Width = 120\n  Height = 19\n  Caption = 'Энергия'\n" +
           properties + "  SSeparator = #0\nend\n";
}

QString list(const QString &properties) {
    return "object LEListBox1: TLEListBox\n  Tag = 1\n  Left = 300\n  Top = 100\n"
           "  Width = 150\n  Height = 120\n" +
           properties + "end\n";
}

// KTT and KTN name the answer addresses holding the current and voltage ratios. The KTPAR and
// KNPAR sections mark ET0PE for scaling by each ratio, and IDEN names the identifier's address.
const QString kRatioDescription = "[DATA]\nIDEN=IDPAS\nKTT=FCCUR\nKTN=FCVOL\n"
                                  "[KTPAR]\nET0PE=1\n[KNPAR]\nET0PE=1\n";

// Used as every builder's clock, so the footer reads "05.03.2025  14:07:09".
QDateTime fixedMoment() {
    return QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
}

class Builder : public testing::Test {
protected:
    // Each call makes a fresh ReportBuilder but shares the fixture's ModuleTable and host. Loaded
    // modules and recorded progress therefore carry over between builds within one test.
    ReportBuildResult build(const QStringList &answers, const QString &type = kType) {
        return ReportBuilder(home.path(), modules, host, fixedMoment).build(type, answers);
    }
    // The view made of the last layout element of page 1.
    const ReportView &lastView(const ReportBuildResult &result) {
        // An error or a page-less report yields this default view, so the checks fail on its value
        // instead of indexing past the end.
        static const ReportView none;
        if (!std::holds_alternative<BuiltReport>(result) ||
            std::get<BuiltReport>(result).report.pages.empty())
            return none;
        return std::get<BuiltReport>(result).report.pages[0].views.back();
    }
    QStringList lastLines(const ReportBuildResult &result) {
        const auto *text = std::get_if<ReportTextView>(&lastView(result));
        return text ? text->lines : QStringList{"<no text view>"};
    }
    static ReportBuildError::Code errorOf(const ReportBuildResult &result) {
        EXPECT_TRUE(std::holds_alternative<ReportBuildError>(result));
        return std::get<ReportBuildError>(result).code;
    }

    BuilderHome home;
    // Declared after `home`, so the table is built once the home folder exists.
    ModuleTable modules{home.path()};
    RecordingHost host;
};

struct SelectionCase {
    const char *name;
    QString element;
    QString description;
    QStringList answers;
    QStringList expected;
};

std::vector<SelectionCase> selectionCases() {
    // The bare "(2.0)" line counts as ET0PE's second value, which Number = 2 selects.
    const QStringList twoLines{"ET0PE(1.0)", "(2.0)"};
    // Ten ET0PE values, then VOLTA, a line with an address of its own that ends ET0PE's run.
    const QStringList tenLines{"ET0PE(1)", "(2)", "(3)", "(4)",  "(5)",       "(6)",
                               "(7)",      "(8)", "(9)", "(10)", "VOLTA(220)"};
    // Worked numbers: a list from 1 with CNumber 6 stops at VOLTA after four values.
    // tenLines.mid(0, 8) keeps values 1 to 8, so a list from the seventh shows only 7 and 8. 200 ×
    // 100 × 1.50 = 30000.00. A missing or zero ratio counts as 1. With only KTPAR marking ET0PE,
    // 40 (from "0040") × 12.345 = 493.800. Each list value is scaled by 2 × 5 and keeps its own
    // decimals. The [ET0PE] format applies to the scaled 15.0.
    return {
        {"LabelNumberThreeOnTwoLinesIsEmpty",
         label("  Number = 3\n  Address = 'ET0PE'\n"),
         {},
         twoLines,
         {""}},
        {"LabelNumberTwoTakesTheSecondLine",
         label("  Number = 2\n  Address = 'ET0PE'\n"),
         {},
         twoLines,
         {"2.0"}},
        {"LabelWithoutAddressKeepsItsCaption", label(""), {}, twoLines, {"Энергия"}},
        {"LabelOfAnUnreadAddressIsEmpty", label("  Address = 'DATEM'\n"), {}, twoLines, {""}},
        {"ListCNumberSixOnFourLinesShowsFour",
         list("  Number = 1\n  CNumber = 6\n  Address = 'ET0PE'\n"),
         {},
         {"ET0PE(1)", "(2)", "(3)", "(4)", "VOLTA(220)"},
         {"1", "2", "3", "4"}},
        {"ListFromSeventhOfTenShowsSevenToTen",
         list("  Number = 7\n  CNumber = 4\n  Address = 'ET0PE'\n"),
         {},
         tenLines,
         {"7", "8", "9", "10"}},
        {"ListFromSeventhOfEightShowsTwo",
         list("  Number = 7\n  CNumber = 4\n  Address = 'ET0PE'\n"),
         {},
         tenLines.mid(0, 8),
         {"7", "8"}},
        {"ListOfAnUnreadAddressIsOneEmptyLine",
         list("  Number = 1\n  CNumber = 6\n  Address = 'SESON'\n"),
         {},
         twoLines,
         {""}},
        {"BothRatiosScaleAMarkedValue",
         label("  Number = 1\n  Address = 'ET0PE'\n"),
         kRatioDescription,
         {"FCCUR(200)", "FCVOL(100)", "ET0PE(1.50)"},
         {"30000.00"}},
        {"MissingRatioAddressMeansRatioOne",
         label("  Number = 1\n  Address = 'ET0PE'\n"),
         kRatioDescription,
         {"FCVOL(100)", "ET0PE(1.50)"},
         {"1.50"}},
        {"ZeroRatioMeansRatioOne",
         label("  Number = 1\n  Address = 'ET0PE'\n"),
         kRatioDescription,
         {"FCCUR(0)", "FCVOL(100)", "ET0PE(1.50)"},
         {"1.50"}},
        {"CurrentRatioAloneWhenOnlyKTPARMarks",
         label("  Number = 1\n  Address = 'ET0PE'\n"),
         "[DATA]\nKTT=FCCUR\nKTN=FCVOL\n[KTPAR]\nET0PE=1\n",
         {"FCCUR(0040)", "FCVOL(1)", "ET0PE(12.345)"},
         {"493.800"}},
        {"ListValuesScaledEachWithItsDecimals",
         list("  Number = 1\n  CNumber = 2\n  Address = 'ET0PE'\n"),
         kRatioDescription,
         {"FCCUR(2)", "FCVOL(5)", "ET0PE(1.5)", "(0.125)"},
         {"15.0", "1.250"}},
        {"FormattedAfterScaling",
         label("  Number = 1\n  Address = 'ET0PE'\n"),
         kRatioDescription + "[ET0PE]\nTYPE=70\nSTRING=кВт*ч\nPLACE=1\n",
         {"FCCUR(10)", "FCVOL(1)", "ET0PE(1.5)"},
         {"15.0 кВт*ч"}},
    };
}

class Selection : public Builder, public testing::WithParamInterface<SelectionCase> {};

// The layout holds one element, so the last view of page 1 is that element's. An empty description
// is still written.
TEST_P(Selection, FillsTheElementsView) {
    const SelectionCase &c = GetParam();
    home.writeDescription(kType, c.description);
    home.writeLayout(kType, reportLayout({"Страница отчета"}, c.element));
    EXPECT_EQ(lastLines(build(c.answers)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Selection, testing::ValuesIn(selectionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Builder, PagesFollowTheHighestTagWithTheirTitles) {
    QStringList names;
    for (int i = 1; i <= 9; ++i)
        names << "Лист " + QString::number(i);
    // Labels on pages 2 and 7 make seven pages, so only the first seven of the nine names become
    // titles.
    home.writeLayout(kType, reportLayout(names, label("", 2) + label("", 7)));
    const auto result = build({});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const BuiltReport &built = std::get<BuiltReport>(result);
    EXPECT_EQ(built.report.pages.size(), 7u);
    EXPECT_EQ(built.pageTitles, names.mid(0, 7));
    EXPECT_EQ(built.report.title, "Отчет параметров kxtest");

    // With one name but a label on page 3, pages 2 and 3 get "Страница N" titles.
    home.writeLayout(kType, reportLayout({"Один"}, label("", 3)));
    const auto fewer = build({});
    EXPECT_EQ(std::get<BuiltReport>(fewer).pageTitles,
              (QStringList{"Один", "Страница 2", "Страница 3"}));
}

TEST_F(Builder, EveryPageHasItsHeaderAndFooterAndElementsMoveBelowIt) {
    home.writeDescription(kType, "[DATA]\nIDEN=IDPAS\n");
    home.writeLayout(kType, reportLayout({"Служебные параметры"}, label("")));
    const auto result = build({"IDPAS(41000123)", "IDPAS(99)"});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const std::vector<ReportView> &views = std::get<BuiltReport>(result).report.pages[0].views;
    // Five decoration texts at indices 0, 1, 2, 5 and 6, two lines at 3 and 4, then the label.
    ASSERT_EQ(views.size(), 8u);
    struct Expected {
        QRect rect;
        QString text;
        double points;
    };
    // The identifier comes from the first IDPAS answer; the second, 99, is not shown.
    const Expected texts[] = {
        {{28, 28, 200, 20}, "Тип: kxtest", 8},
        {{212, 28, 500, 20}, "Идентификатор: 41000123", 8},
        {{28, 52, 705, 20}, "Служебные параметры", 12},
        {{28, 1043, 200, 20}, "Layout Editor / kxtest", 8},
        {{580, 1043, 200, 20}, "05.03.2025  14:07:09", 8},
    };
    const int textIndex[] = {0, 1, 2, 5, 6};
    for (int i = 0; i < 5; ++i) {
        const auto &view = std::get<ReportTextView>(views[std::size_t(textIndex[i])]);
        EXPECT_EQ(view.rect, texts[i].rect);
        EXPECT_EQ(view.lines, QStringList{texts[i].text});
        EXPECT_EQ(view.font.name, "Courier New");
        EXPECT_EQ(view.font.size, texts[i].points);
    }
    const auto &title = std::get<ReportTextView>(views[2]);
    EXPECT_EQ(title.font.color, 0xFF000080u);
    EXPECT_TRUE(title.wordWrap);
    EXPECT_EQ(std::get<ReportLineView>(views[3]).rect, QRect(20, 75, 710, 10));
    EXPECT_EQ(std::get<ReportLineView>(views[4]).rect, QRect(20, 1040, 710, 10));
    // The label's Left 100 and Top 200 become (120, 280): elements shift by (20, 80) to sit below
    // the header.
    EXPECT_EQ(viewRect(views[7]), QRect(120, 280, 120, 19));
}

// The report says what it is of; a report saved without that (an older file) tells the same
// through its pages' headers and footers.
TEST_F(Builder, ReportSaysWhatItIsOfAndItsPagesTellTheSame) {
    home.writeDescription(kType, "[DATA]\nIDEN=IDPAS\n");
    home.writeLayout(kType, reportLayout({"Служебные параметры", "Энергия"}, label("", 2)));
    const auto result = build({"IDPAS(41000123)"});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const Report &report = std::get<BuiltReport>(result).report;
    const ReportInfo expected{kType, "41000123", fixedMoment(), {"Служебные параметры", "Энергия"}};
    EXPECT_EQ(report.info, expected);
    EXPECT_EQ(PageDecoration::infoFromPages(report), expected);

    Report undecorated = report;
    // Moving page 2's title one pixel right is enough for infoFromPages to stop recognising the
    // decoration, so it gives no page titles.
    std::get<ReportTextView>(undecorated.pages[1].views[2]).rect.translate(1, 0);
    EXPECT_TRUE(PageDecoration::infoFromPages(undecorated).pageTitles.isEmpty());
    EXPECT_EQ(PageDecoration::infoFromPages(Report{}), ReportInfo{});
}

// A damaged layout with positions and sizes at the ends of the int range: the views are placed at
// the saturated values instead of overflowing (which the sanitizer build would stop at).
TEST_F(Builder, HugeElementGeometryIsSaturated) {
    const QString huge = "object LEShape1: TLEShape\n  Tag = 1\n  Left = 2147483647\n"
                         "  Top = -2147483648\n  Width = 2147483647\n  Height = 2147483647\n"
                         "end\n"
                         "object LELabel1: TLELabel\n  Tag = 1\n  Left = 2147483630\n"
                         "  Top = 2147483600\n  Width = 2147483647\n  Height = 19\n"
                         "  Caption = 'x'\n  SSeparator = #0\nend\n";
    home.writeLayout(kType, reportLayout({"П"}, huge));
    const auto result = build({});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const auto &views = std::get<BuiltReport>(result).report.pages[0].views;
    ASSERT_EQ(views.size(), 9u);
    // Left 2147483647 and Top -2147483648 clamp to ±kMaxReportCoordinate, as do the width and
    // height.
    EXPECT_EQ(viewRect(views[7]), QRect(kMaxReportCoordinate, -kMaxReportCoordinate,
                                        kMaxReportCoordinate, kMaxReportCoordinate));
    // Left 2147483630 + 20 and Top 2147483600 + 80 would pass the int range, so both clamp to the
    // maximum.
    const QRect label = viewRect(views[8]);
    EXPECT_EQ(label.left(), kMaxReportCoordinate);
    EXPECT_EQ(label.top(), kMaxReportCoordinate);
}

TEST_F(Builder, ViewsAreDressedByTheirModules) {
    home.writeLayout(
        kType, reportLayout(
                   {"П"}, "object LEShape1: TLEShape\n  Tag = 1\n  Left = 10\n  Top = 10\n"
                          "  Width = 245\n  Height = 45\n  Pen.Color = clMaroon\n  Pen.Width = 5\n"
                          "end\n" +
                              label("  Font.Color = clNavy\n  Font.Height = -16\n"
                                    "  Font.Name = 'Times New Roman'\n  Alignment = taCenter\n") +
                              list("  Font.Height = -13\n  AutoSize = False\n  Number = 1\n"
                                   "  CNumber = 2\n  Address = 'ET0PE'\n")));
    const auto result = build({"ET0PE(1)", "(2)"});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const auto &views = std::get<BuiltReport>(result).report.pages[0].views;
    const auto &shape = std::get<ReportShapeView>(views[7]);
    // The shape at (10, 10) lands at (30, 90) after the header shift. clMaroon gives frame
    // 0xFF800000, and with no fill set in the layout the fill is opaque white.
    EXPECT_EQ(shape.rect, QRect(30, 90, 245, 45));
    EXPECT_EQ(shape.frame, 0xFF800000u);
    EXPECT_EQ(shape.fill, 0xFFFFFFFFu);
    EXPECT_EQ(shape.frameWidth, 5);
    const auto &caption = std::get<ReportTextView>(views[8]);
    EXPECT_EQ(caption.font.name, "Times New Roman");
    // Font.Height -16 becomes 16 × 72 / 96 = 12 points.
    EXPECT_EQ(caption.font.size, 12);
    EXPECT_EQ(caption.font.color, 0xFF000080u);
    EXPECT_EQ(caption.alignment, ReportAlignment::Center);
    EXPECT_TRUE(caption.autoSize);
    const auto &values = std::get<ReportTextView>(views[9]);
    EXPECT_TRUE(values.wordWrap);
    EXPECT_FALSE(values.autoSize);
    EXPECT_EQ(values.lines, (QStringList{"1", "2"}));
}

TEST_F(Builder, WaitBoxAndProgressFollowTheBuild) {
    home.writeLayout(kType, reportLayout({"П"}, label("") + label("")));
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(build({})));
    EXPECT_EQ(host.waitMessage, "Загрузка и отображение отчета.\r\nПожалуйста, подождите...");
    EXPECT_TRUE(host.cancelEnabled);
    EXPECT_FALSE(host.waitShown);
    ASSERT_EQ(host.progress.size(), 5); // reset, header, two elements, reset
    // Positions rise through the build, and after the last element they equal the layout file's
    // size in bytes.
    EXPECT_LT(host.progress[1], host.progress[2]);
    EXPECT_EQ(host.progress[3], QFileInfo(home.path() + "/Config/kxtest.rep").size());
    EXPECT_EQ(host.progress.back(), 0);
}

TEST_F(Builder, CancelEndsThisBuildOnlyAndTheNextOneRuns) {
    home.writeLayout(kType, reportLayout({"П"}, label("") + label("")));
    // The reset and the header make two entries; the first element's step makes three, which
    // exceeds 2 and sets the cancel request.
    host.cancelAfter = 2;
    const auto cancelled = build({});
    EXPECT_EQ(errorOf(cancelled), ReportBuildError::Code::Cancelled);
    EXPECT_TRUE(std::get<ReportBuildError>(cancelled).message().isEmpty());
    EXPECT_FALSE(host.waitShown);
    // Resetting cancelAfter leaves host.cancel set, so this build succeeding shows that the
    // builder clears the request itself.
    host.cancelAfter = -1;
    EXPECT_TRUE(std::holds_alternative<BuiltReport>(build({})));
}

TEST_F(Builder, AnElementWhoseModuleHasNoViewKindGetsNoView) {
    // TLENoQR and its module are appended to the layout's lists; the label after the element still
    // gets its view.
    home.writeLayout(kType, reportLayout({"П"},
                                         "object LENoQR1: TLENoQR\n  Tag = 1\n  Left = 1\n"
                                         "  Top = 1\n  Width = 9\n  Height = 9\n"
                                         "  Address = 'ET0PE'\nend\n" +
                                             label(""),
                                         "TLENoQR", "tlenoqr.dll"));
    const auto result = build({"ET0PE(1)"});
    ASSERT_TRUE(std::holds_alternative<BuiltReport>(result));
    const auto &views = std::get<BuiltReport>(result).report.pages[0].views;
    EXPECT_EQ(views.size(), 8u); // header, footer and the label only
    EXPECT_EQ(lastLines(result), QStringList{"Энергия"});
}

TEST_F(Builder, AModuleThatCannotBeLoadedGivesERR330AndNoReport) {
    // A file under the module's name that is not a shared library makes the load fail; the message
    // names the module with its .dll name.
    home.writeFile("Components/tlebroken.so", "not a library");
    home.writeLayout(kType, reportLayout({"П"}, label(""), "TLEBroken", "tlebroken.dll"));
    const auto result = build({});
    EXPECT_EQ(errorOf(result), ReportBuildError::Code::ModulesNotLoaded);
    EXPECT_TRUE(std::get<ReportBuildError>(result).message().startsWith(
        "ERR330\r\nНевозможно загрузить компоненты!\r\ntlebroken.dll: "))
        << std::get<ReportBuildError>(result).message().toStdString();
    EXPECT_FALSE(host.waitShown);
}

TEST_F(Builder, AMissingLayoutGivesERR310WithItsPath) {
    const auto result = build({}, "nosuchtype");
    EXPECT_EQ(errorOf(result), ReportBuildError::Code::LayoutMissing);
    EXPECT_EQ(std::get<ReportBuildError>(result).message(),
              "ERR310\r\nФайл конфигурации отчета не найден!\r\n" + home.path() +
                  "/Config/nosuchtype.rep");
    EXPECT_FALSE(host.waitShown);
}

TEST_F(Builder, ADamagedLayoutGivesERR320) {
    home.writeLayout(kType, reportLayout({"П"}, label("") + label("")));
    QFile file(home.path() + "/Config/kxtest.rep");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the last five bytes leaves a stream that cannot be read; the error still hides the
    // wait box and resets the progress to 0.
    file.resize(file.size() - 5);
    file.close();
    const auto result = build({});
    EXPECT_EQ(errorOf(result), ReportBuildError::Code::LayoutFormat);
    EXPECT_TRUE(std::get<ReportBuildError>(result).message().startsWith(
        "ERR320\r\nНеверный формат файла конфигурации!\r\n" + home.path() +
        "/Config/kxtest.rep\r\n"))
        << std::get<ReportBuildError>(result).message().toStdString();
    EXPECT_FALSE(host.waitShown);
    EXPECT_EQ(host.progress.back(), 0);
}

TEST_F(Builder, ALayoutAskingForAbsurdlyManyPagesIsAFormatError) {
    // A label tagged 2000000000 asks for that many pages, which the builder reports as a layout
    // format error.
    home.writeLayout(kType, reportLayout({"П"}, label("", 2000000000)));
    EXPECT_EQ(errorOf(build({})), ReportBuildError::Code::LayoutFormat);
}

TEST_F(Builder, EmptyReportHasOnePageWithHeaderAndFooterOnly) {
    // No layout exists for KX220Mv02, yet emptyReport still gives one page holding only the seven
    // decoration views.
    const BuiltReport empty =
        ReportBuilder(home.path(), modules, host, fixedMoment).emptyReport("KX220Mv02");
    ASSERT_EQ(empty.report.pages.size(), 1u);
    EXPECT_EQ(empty.pageTitles, QStringList{"Страница 1"});
    EXPECT_EQ(empty.report.pages[0].views.size(), 7u);
    EXPECT_EQ(std::get<ReportTextView>(empty.report.pages[0].views[0]).lines,
              QStringList{"Тип: KX220Mv02"});
}

} // namespace

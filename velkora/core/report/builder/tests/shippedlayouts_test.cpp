// The five shipped report layouts against the virtual meter, and the golden report of a fixed
// readout. Regenerate the golden files after a deliberate change of a layout or of the engine's
// writers (see golden/README.md):
//   VELKORA_REGENERATE_GOLDEN=1 <build>/velkora/core/report/builder/tests/reportbuilder_tests
//       --gtest_filter='Golden*'   (one command line)
#include "builderhome.h"
#include "common/cp1251.h"
#include "metersim/simulatedmeter.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/report/builder/reportbuilder.h"
#include "velkora/core/report/kxrfile.h"
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportpagelayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString stagedHome() {
    return qEnvironmentVariable("VELKORA_HOME");
}

QDateTime goldenMoment() {
    return QDateTime(QDate(2025, 12, 24), QTime(12, 30, 0));
}

// A full readout of the virtual meter of `type`, as the driver hands it to the program.
QStringList virtualReadout(const QString &type) {
    const ParamTable::Result table =
        ParamTable::load(ParamTable::pathOf(QStringLiteral(VELKORA_PARAMS), type));
    EXPECT_TRUE(table.table) << table.error.toStdString();
    if (!table.table)
        return {};
    QStringList lines;
    for (const QByteArray &line : SimulatedMeter(*table.table, 0).readoutLines(0))
        lines.append(cp1251::decode(line));
    return lines;
}

BuiltReport built(const QString &type, const QStringList &answers) {
    ModuleTable modules(stagedHome());
    RecordingHost host;
    ReportBuildResult result =
        ReportBuilder(stagedHome(), modules, host, goldenMoment).build(type, answers);
    if (const auto *error = std::get_if<ReportBuildError>(&result)) {
        ADD_FAILURE() << error->message().toStdString() << " " << error->detail.toStdString();
        return {};
    }
    return std::get<BuiltReport>(std::move(result));
}

struct Shipped {
    const char *type;
    std::size_t pages;
};

class ShippedLayout : public testing::TestWithParam<Shipped> {};

// Every value the layout shows is one the meter sent: no text view of the report is left with an
// empty line, and every page the layout names is built.
TEST_P(ShippedLayout, FullReadoutOfTheVirtualMeterFillsEveryValue) {
    const QString type = GetParam().type;
    const BuiltReport report = built(type, virtualReadout(type));
    ASSERT_EQ(report.report.pages.size(), GetParam().pages);
    EXPECT_EQ(report.pageTitles.size(), qsizetype(GetParam().pages));
    int values = 0;
    for (std::size_t p = 0; p < report.report.pages.size(); ++p) {
        for (const ReportView &view : report.report.pages[p].views) {
            const auto *text = std::get_if<ReportTextView>(&view);
            if (!text)
                continue;
            ++values;
            EXPECT_FALSE(text->lines.isEmpty()) << "page " << p + 1 << " at " << text->rect.y();
            for (const QString &line : text->lines)
                EXPECT_FALSE(line.trimmed().isEmpty() || line.startsWith(u'~'))
                    << "page " << p + 1 << " view at " << text->rect.x() << "," << text->rect.y();
        }
    }
    EXPECT_GT(values, 100);
}

// Where the renderer draws the characters of one line of a text view.
struct DrawnLine {
    std::size_t view;
    QRectF bounds;
    QString text;
};

bool inside(const QRectF &inner, const QRectF &outer) {
    constexpr double kTolerance = 0.05;
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance &&
           inner.right() <= outer.right() + kTolerance &&
           inner.bottom() <= outer.bottom() + kTolerance;
}

bool meet(const QRectF &a, const QRectF &b) {
    const QRectF common = a & b;
    return common.width() > 0.05 && common.height() > 0.05;
}

// The text as the renderer draws it: the whole text of every view (nothing left out), each
// line inside its view's box and the page's margins, and no two views' lines over each other.
TEST_P(ShippedLayout, NoTextLeavesItsBoxOrThePageOrRunsIntoAnother) {
    const QString type = GetParam().type;
    const BuiltReport report = built(type, virtualReadout(type));
    for (std::size_t p = 0; p < report.report.pages.size(); ++p) {
        const ReportPage &page = report.report.pages[p];
        const QRectF margins = contentArea(page);
        std::vector<DrawnLine> drawn;
        const std::vector<std::optional<ReportTextLayout>> layouts = layoutPageTexts(page);
        for (std::size_t v = 0; v < layouts.size(); ++v) {
            if (!layouts[v])
                continue;
            const ReportTextLayout &layout = *layouts[v];
            const std::string where =
                "page " + std::to_string(p + 1) + " view " + std::to_string(v) + " \"" +
                std::get<ReportTextView>(page.views[v]).lines.join('|').toStdString() + "\"";
            EXPECT_TRUE(layout.complete) << where;
            for (const ReportTextLine &line : layout.lines) {
                const QRectF bounds = layout.bounds(line);
                EXPECT_TRUE(inside(bounds, layout.box)) << where;
                EXPECT_TRUE(inside(bounds, margins)) << where;
                if (!line.text.trimmed().isEmpty())
                    drawn.push_back({v, bounds, line.text});
            }
        }
        for (std::size_t a = 0; a < drawn.size(); ++a)
            for (std::size_t b = a + 1; b < drawn.size(); ++b)
                EXPECT_FALSE(drawn[a].view != drawn[b].view &&
                             meet(drawn[a].bounds, drawn[b].bounds))
                    << "page " << p + 1 << ": \"" << drawn[a].text.toStdString() << "\" and \""
                    << drawn[b].text.toStdString() << "\"";
    }
}

const Shipped kShipped[] = {
    {"KX220Mv02", 7}, {"KX220Mv03", 7}, {"KX220Mv04", 7}, {"kx410v6_3", 9}, {"kx410v8_4", 9}};

INSTANTIATE_TEST_SUITE_P(Types, ShippedLayout, testing::ValuesIn(kShipped),
                         [](const auto &info) { return std::string(info.param.type); });

class Golden : public testing::Test {
protected:
    static QString goldenPath(const QString &relative) {
        return QStringLiteral(VELKORA_GOLDEN "/") + relative;
    }
    static QByteArray readFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Compares `actual` with the expected file, or rewrites that file when regenerating.
    static void expectFile(const QString &relative, const QByteArray &actual) {
        const QString path = goldenPath(relative);
        if (qEnvironmentVariableIsSet("VELKORA_REGENERATE_GOLDEN")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(actual);
            return;
        }
        EXPECT_EQ(readFile(path), actual) << "differs from " << path.toStdString();
    }
    static BuiltReport goldenReport() {
        const QStringList lines = cp1251::decode(readFile(goldenPath("input/kx410v6_3.txt")))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_GT(lines.size(), 400);
        return built("kx410v6_3", lines);
    }
};

TEST_F(Golden, DelimitedTextOfTheFixedReadout) {
    const BuiltReport report = goldenReport();
    const std::optional<QByteArray> text =
        cp1251::encode(delimitedText(report.report, u';', 1.0, 1.0));
    ASSERT_TRUE(text);
    expectFile("expected/kx410v6_3.txt", *text);
}

TEST_F(Golden, RtfOfTheFixedReadout) {
    bool encodable = false;
    const QByteArray rtf = rtfDocument(goldenReport().report, 1.3, 1.0, &encodable);
    EXPECT_TRUE(encodable);
    expectFile("expected/kx410v6_3.rtf", rtf);
}

TEST_F(Golden, SavedReportLoadsAsTheSamePages) {
    const BuiltReport report = goldenReport();
    QTemporaryDir dir;
    const QString path = dir.filePath("kx410v6_3.kxr");
    ASSERT_FALSE(kxr::save(report.report, path));
    const auto loaded = kxr::load(path);
    ASSERT_TRUE(std::holds_alternative<Report>(loaded));
    EXPECT_EQ(std::get<Report>(loaded), report.report);
}

} // namespace

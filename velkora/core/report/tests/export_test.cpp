/*
 * Tests the delimited-text and RTF exports through small reports built from textView fixtures. A
 * parameterised suite checks how views on one page are grouped into rows and cells. Other tests
 * read an exported file back through cp1251, check that a character with no Windows-1251 form
 * stops the export before any file is written, and look for exact RTF control words whose numbers
 * come from view positions and scales.
 */
#include "velkora/core/report/reportexport.h"

#include "common/cp1251.h"
#include "reportfixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Puts the given views, in order, on the only page of the report.
Report oneTextPage(std::vector<ReportTextView> views) {
    Report report;
    report.pages.resize(1);
    for (ReportTextView &view : views)
        report.pages[0].views.push_back(std::move(view));
    return report;
}

// `name` becomes the suffix of the parameterised test's name.
struct RowCase {
    const char *name;
    std::vector<ReportTextView> views;
    QString expected;
};

// Rows are ordered by left edge within a row, not by view order. With height-20 views, tops 10
// apart join into one row and tops 14 apart split. Each line of a multi-line view starts a new
// row. A field holding the delimiter or a quote is quoted, with inner quotes doubled.
std::vector<RowCase> rowCases() {
    return {
        {"SameTopOneRowByLeftEdge",
         {textView({300, 100, 50, 20}, {"кВт*ч"}), textView({20, 100, 200, 20}, {"Энергия"}),
          textView({200, 100, 80, 20}, {"12.5"})},
         "Энергия;12.5;кВт*ч\r\n"},
        {"TopsWithinOneRowHeightJoin",
         {textView({20, 100, 100, 20}, {"A"}), textView({200, 110, 100, 20}, {"B"})},
         "A;B\r\n"},
        {"TopsOneRowHeightApartSplit",
         {textView({20, 100, 100, 20}, {"A"}), textView({200, 114, 100, 20}, {"B"})},
         "A\r\nB\r\n"},
        {"ListLinesAreRows",
         {textView({20, 100, 100, 120}, {"1.0", "2.0"}), textView({200, 100, 100, 20}, {"T"})},
         "1.0;T\r\n2.0\r\n"},
        {"EmptyLinesLeaveNoCell",
         {textView({20, 100, 100, 20}, {""}), textView({200, 100, 100, 20}, {"x"})},
         "x\r\n"},
        {"DelimiterAndQuotesAreQuoted",
         {textView({20, 100, 100, 20}, {"a;b"}), textView({200, 100, 100, 20}, {"\"п\""})},
         "\"a;b\";\"\"\"п\"\"\"\r\n"},
    };
}

class DelimitedRows : public testing::TestWithParam<RowCase> {};

TEST_P(DelimitedRows, GroupViewsByLine) {
    // Scales of 1.0 keep view positions unchanged.
    EXPECT_EQ(delimitedText(oneTextPage(GetParam().views), u';', 1.0, 1.0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Views, DelimitedRows, testing::ValuesIn(rowCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DelimitedText, FileIsWindows1251) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xls");
    ASSERT_EQ(exportDelimitedText(sampleReport(), path), ExportResult::Done);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cp1251::decode(file.readAll()).startsWith("Тип: kx410v6_3;Идентификатор:"));
}

TEST(DelimitedText, TextWithoutWindows1251FormIsRefusedAndNothingWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.xls");
    EXPECT_EQ(exportDelimitedText(oneTextPage({textView({0, 0, 10, 10}, {"€ ✓"})}), path),
              ExportResult::Unencodable);
    // A refused export must leave no file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(RtfExport, FramesSitAtTheirPlacesWithTheHorizontalScale) {
    bool encodable = false;
    const QByteArray rtf = rtfDocument(
        oneTextPage({textView({100, 200, 300, 20}, {"Дата"}, 12, ReportAlignment::Right)}), 1.3,
        1.0, &encodable);
    EXPECT_TRUE(encodable);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
    // These numbers follow from the view: 100·15 = 1500, 200·1.0·15 = 3000 and 300·1.3·15 = 5850.
    // \qr comes from Right alignment.
    EXPECT_TRUE(rtf.contains("\\posx1500\\posy3000\\absw5850\\qr")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\fs24"));
    EXPECT_TRUE(rtf.contains("\\'c4\\'e0\\'f2\\'e0")); // "Дата" in code page 1251
    EXPECT_TRUE(rtf.contains("\\fcharset204 Liberation Sans;"));
}

TEST(RtfExport, PagesAreSectionsAndSpecialsEscaped) {
    Report report = sampleReport();
    std::get<ReportTextView>(report.pages[1].views[1]).lines = {"{a}\\b"};
    bool encodable = false;
    const QByteArray rtf = rtfDocument(report, 1.3, 1.0, &encodable);
    // The sample report is expected to give two sections.
    EXPECT_EQ(rtf.count("\\sectd"), 2);
    // Braces and the backslash are each prefixed with a backslash.
    EXPECT_TRUE(rtf.contains("\\{a\\}\\\\b"));
    EXPECT_TRUE(rtf.contains("12145.678\\line 5101.186"));
}

// The check mark has no Windows-1251 form, so exportRtf stops before saving.
TEST(RtfExport, UnencodableTextIsReported) {
    QTemporaryDir dir;
    EXPECT_EQ(exportRtf(oneTextPage({textView({0, 0, 10, 10}, {"✓"})}), dir.filePath("a.rtf")),
              ExportResult::Unencodable);
}

} // namespace

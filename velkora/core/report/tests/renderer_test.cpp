#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportrenderer.h"
#include "velkora/core/report/reporttextlayout.h"

#include "reportfixtures.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Page 1 of `report` drawn on a white image `scale` times the page's report units.
QImage rendered(const ReportPage &page, double scale) {
    const QSize units = page.sizeInUnits();
    QImage image(int(units.width() * scale), int(units.height() * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    reportrender::paintPage(painter, page, QRectF(0, 0, image.width(), image.height()));
    return image;
}

// The bounding box of the pixels that are not white.
QRect ink(const QImage &image, QRect within = {}) {
    if (within.isNull())
        within = image.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

ReportPage pageWith(ReportView view) {
    ReportPage page;
    page.views.push_back(std::move(view));
    return page;
}

TEST(ReportRenderer, A4IsItsReportUnits) {
    EXPECT_EQ(ReportPage().sizeInUnits(), QSize(794, 1123));
    ReportPage landscape;
    landscape.orientation = ReportPage::Landscape;
    EXPECT_EQ(landscape.sizeInUnits(), QSize(1123, 794));
}

TEST(ReportRenderer, ShapeFrameLiesInsideItsBoxInItsColourAndWidth) {
    const QImage image = rendered(sampleReport().pages[0], 1.0);
    const QRgb maroon = qRgb(0x80, 0, 0);
    EXPECT_EQ(image.pixel(42, 122), maroon);               // within the 5-unit frame
    EXPECT_EQ(image.pixel(150, 102), maroon);              // top edge
    EXPECT_EQ(image.pixel(150, 122), qRgb(255, 255, 255)); // the white fill
    EXPECT_EQ(image.pixel(38, 122), qRgb(255, 255, 255));  // outside the box
}

// Point sizes become report units before the device scale: the same text at four times the
// resolution is four times as large, not sixteen.
TEST(ReportRenderer, TextScalesWithTheDeviceOnce) {
    const ReportPage page = pageWith(textView({20, 20, 300, 20}, {"Тип: KX220Mv02"}, 8));
    const QRect small = ink(rendered(page, 1.0), {0, 0, 400, 60});
    const QRect large = ink(rendered(page, 4.0), {0, 0, 1600, 240});
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(double(large.width()) / small.width(), 4.0, 0.4);
    EXPECT_NEAR(double(large.height()) / small.height(), 4.0, 0.8);
    // An 8-point capital is about 8 report units high at 96 per inch.
    EXPECT_GE(small.height(), 6);
    EXPECT_LE(small.height(), 14);
}

TEST(ReportRenderer, FixedViewCutsItsTextAndAutoSizedViewGrows) {
    ReportTextView fixed = textView({20, 20, 40, 20}, {"Энергия активная потребленная"}, 12);
    const QRect cut = ink(rendered(pageWith(fixed), 1.0), {0, 0, 400, 60});
    EXPECT_LE(cut.right(), 60);
    fixed.autoSize = true;
    const QRect grown = ink(rendered(pageWith(fixed), 1.0), {0, 0, 400, 60});
    EXPECT_GT(grown.right(), 150);
}

TEST(ReportTextLayout, AutoSizeGrowsAwayFromTheAlignedEdge) {
    ReportTextView view =
        textView({300, 20, 10, 20}, {"Идентификатор"}, 12, ReportAlignment::Right);
    view.autoSize = true;
    const ReportTextLayout layout = layoutText(view);
    EXPECT_DOUBLE_EQ(layout.box.right(), QRectF(view.rect).right());
    EXPECT_LT(layout.box.left(), 300 - 50);
    EXPECT_FALSE(layout.clip);
}

TEST(ReportTextLayout, WordWrapBreaksLongLinesIntoTheWidth) {
    ReportTextView view = textView({0, 0, 120, 20}, {"01.01 графики: 01 02 03 04 05 06 07"}, 12);
    EXPECT_EQ(layoutText(view).lines.size(), 1u); // one line high: made smaller, not wrapped
    view.rect.setHeight(100);
    view.wordWrap = true;
    const ReportTextLayout layout = layoutText(view);
    ASSERT_GE(layout.lines.size(), 2u);
    for (const ReportTextLine &line : layout.lines)
        EXPECT_LE(line.width, 121.0) << line.text.toStdString();
    EXPECT_GT(layout.lines[1].origin.y(), layout.lines[0].origin.y());
}

// A view spanning the int range, with a font size no file can hold: laid out in doubles from the
// box's edges, without the int overflow of QRect::width() (the sanitizer build stops at one).
TEST(ReportTextLayout, BoxSpanningTheIntRangeAndADamagedFontSize) {
    ReportTextView view = textView({}, {"ab", "cd"});
    view.rect = QRect(QPoint(-2000000000, -2000000000), QPoint(2000000000, 2000000000));
    view.wordWrap = true;
    view.font.size = std::numeric_limits<double>::quiet_NaN();
    const ReportTextLayout layout = layoutText(view);
    EXPECT_EQ(layout.box.width(), 4000000001.0);
    EXPECT_EQ(layout.pixelSize, ReportFont().pixelSize());
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_GT(layout.lines[1].origin.y(), layout.lines[0].origin.y());
}

TEST(ReportPdf, EveryPageBecomesASheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    ASSERT_EQ(exportPdf(sampleReport(), path), ExportResult::Done);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              2)
        << "pages";
}

TEST(ReportPdf, UnwritableTargetIsReported) {
    EXPECT_EQ(exportPdf(sampleReport(), "/nonexistent/folder/report.pdf"),
              ExportResult::CannotWrite);
}

} // namespace

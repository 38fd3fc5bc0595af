// Text fitted into its view's box: nothing drawn outside the box or the sheet, nothing over the
// text of a neighbour.
#include "velkora/core/report/reportpagelayout.h"
#include "velkora/core/report/reporttextlayout.h"

#include "reportfixtures.h"

#include <gtest/gtest.h>

namespace {

bool inside(const QRectF &inner, const QRectF &outer) {
    constexpr double kTolerance = 0.05;
    return inner.left() >= outer.left() - kTolerance && inner.top() >= outer.top() - kTolerance &&
           inner.right() <= outer.right() + kTolerance &&
           inner.bottom() <= outer.bottom() + kTolerance;
}

// Every line of `layout` lies within its box.
void expectInsideItsBox(const ReportTextLayout &layout) {
    for (const ReportTextLine &line : layout.lines)
        EXPECT_TRUE(inside(layout.bounds(line), layout.box))
            << line.text.toStdString() << " outside its box";
}

QStringList texts(const ReportTextLayout &layout) {
    QStringList result;
    for (const ReportTextLine &line : layout.lines)
        result << line.text;
    return result;
}

struct FitCase {
    const char *name;
    ReportTextView view;
    // What the fitted text must look like.
    qsizetype lines;
    bool shrunk;
    bool complete;
};

ReportTextView wrapping(ReportTextView view) {
    view.wordWrap = true;
    return view;
}

const FitCase kFitCases[] = {
    {"FittingTextKeepsItsSize", textView({0, 0, 300, 20}, {"Энергия активная"}, 10), 1, false,
     true},
    // A list whose one line wraps would need a line more than its box has: it is made smaller
    // so that every value keeps one line, and the word is not cut.
    {"ListLineOneWordTooLongShrinks",
     wrapping(textView({0, 0, 150, 54}, {"Учет энергии", "Учет реактивной энергии", "Учет"}, 10)),
     3, true, true},
    {"LongValueInOneLineBoxShrinks",
     textView({0, 0, 150, 18}, {"Реле 1: управление нагрузкой"}, 10), 1, true, true},
    // A box with height for two lines takes a long value on two lines at its size.
    {"LongValueInTallBoxWrapsBetweenWords",
     textView({0, 0, 150, 40}, {"Реле 1: управление нагрузкой по лимиту"}, 10), 2, false, true},
    // The text is too tall for its box (a box lower than the font): it is made smaller.
    {"BoxLowerThanTheFontShrinks", textView({0, 0, 300, 12}, {"Энергия"}, 10), 1, true, true},
    // Even at the smallest size the text does not fit: what fits is drawn, ending in "…".
    {"NothingFitsIsCutAndSaysSo",
     textView({0, 0, 40, 14}, {"Энергия активная потребленная", "вторая строка"}, 10), 1, true,
     false},
};

class TextFit : public testing::TestWithParam<FitCase> {};

TEST_P(TextFit, DrawsInsideTheBox) {
    const FitCase &c = GetParam();
    const ReportTextLayout layout = layoutText(c.view);
    EXPECT_EQ(layout.box, QRectF(c.view.rect));
    EXPECT_EQ(qsizetype(layout.lines.size()), c.lines) << texts(layout).join('|').toStdString();
    EXPECT_EQ(layout.pixelSize < c.view.font.pixelSize(), c.shrunk) << layout.pixelSize;
    EXPECT_GE(layout.pixelSize, c.view.font.pixelSize() * kSmallestShare - 0.01);
    EXPECT_EQ(layout.complete, c.complete);
    expectInsideItsBox(layout);
    if (c.complete) // every character is drawn
        EXPECT_EQ(texts(layout).join(QString()).remove(' '),
                  c.view.lines.join(QString()).remove(' '));
    else
        EXPECT_TRUE(layout.lines.back().text.endsWith(u'…'));
}

INSTANTIATE_TEST_SUITE_P(Views, TextFit, testing::ValuesIn(kFitCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A value made smaller stays on the baseline of the texts in its row.
TEST(TextFit, SmallerTextKeepsItsRowsBaseline) {
    const ReportTextLayout shrunk =
        layoutText(textView({0, 0, 150, 18}, {"Реле 1: управление нагрузкой"}, 10));
    const ReportTextLayout label = layoutText(textView({0, 0, 150, 18}, {"Реле 1"}, 10));
    ASSERT_LT(shrunk.pixelSize, label.pixelSize);
    EXPECT_NEAR(shrunk.lines[0].origin.y(), label.lines[0].origin.y(), 0.05);
}

TEST(TextFit, AutoSizedViewGrowsNoFurtherThanItsRoomThenShrinks) {
    ReportTextView view = textView({100, 100, 20, 18}, {"Реле 2: управление нагрузкой"}, 10);
    view.autoSize = true;
    const ReportTextLayout free = layoutText(view);
    EXPECT_GT(free.box.right(), 250);
    EXPECT_DOUBLE_EQ(free.pixelSize, view.font.pixelSize());

    const QRectF room(20, 20, 200, 1000);
    const ReportTextLayout bounded = layoutText(view, room);
    EXPECT_LE(bounded.box.right(), room.right() + 0.01);
    EXPECT_DOUBLE_EQ(bounded.box.left(), 100);
    EXPECT_TRUE(bounded.complete);
    expectInsideItsBox(bounded);

    view.alignment = ReportAlignment::Right;
    const ReportTextLayout leftwards = layoutText(view, room);
    EXPECT_DOUBLE_EQ(leftwards.box.right(), 120);
    EXPECT_GE(leftwards.box.left(), room.left() - 0.01);
    expectInsideItsBox(leftwards);
}

// On a page an auto-sized value grows up to its neighbour on the right and to the page's margin,
// and a box reaching past the sheet draws only on the sheet.
TEST(PageTextLayout, GrownTextStopsAtTheNeighbourAndTheMargin) {
    ReportPage page;
    ReportTextView value =
        textView({300, 200, 30, 18}, {"Реле 1: управление нагрузкой по лимиту"}, 10);
    value.autoSize = true;
    page.views.push_back(value);
    page.views.push_back(textView({520, 205, 100, 18}, {"Реле 2"}, 10));
    ReportTextView edge = textView({700, 400, 30, 18}, {"Реле 3: управление нагрузкой"}, 10);
    edge.autoSize = true;
    page.views.push_back(edge);
    page.views.push_back(ReportLineView{{20, 75, 710, 10}});
    page.views.push_back(textView({760, 600, 100, 18}, {"за краем"}, 10));

    const std::vector<std::optional<ReportTextLayout>> layouts = layoutPageTexts(page);
    ASSERT_EQ(layouts.size(), 5u);
    EXPECT_FALSE(layouts[3]);
    EXPECT_LT(layouts[0]->box.right(), 520);
    EXPECT_EQ(contentArea(page), QRectF(20, 20, 710, 1083));
    EXPECT_LE(layouts[2]->box.right(), 730 + 0.01);
    EXPECT_LE(layouts[4]->box.right(), 794);
    for (const auto &layout : layouts)
        if (layout)
            expectInsideItsBox(*layout);
}

} // namespace

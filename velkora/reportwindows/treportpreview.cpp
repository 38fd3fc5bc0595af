/*
 * Shows one report page in a scroll area whose single widget is a Sheet, and Sheet paints that
 * page on a white sheet with a blue box around any found text. goToPage clamps the page and
 * rebuilds the cached text layouts (mTexts) only when the page changes, and Sheet paints from
 * those layouts. relayout sizes the sheet from scale(), which depends on the zoom mode, the
 * percentage, the page size and the viewport's size, so resizes, mode changes and page changes all
 * pass through it. zoomChanged is emitted when the mode is set and again whenever the scale
 * actually changes. The report is held by pointer only.
 */
#include "velkora/reportwindows/treportpreview.h"

#include "velkora/core/report/reportpagelayout.h"
#include "velkora/core/report/reportrenderer.h"

#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// This margin is used for the sheet's inset when painting, for the room subtracted in scale and
// for the sheet's size in relayout.
constexpr int kMargin = 10; // grey border around the sheet
// Percentages this close count as the same zoom.
constexpr double kSameZoom = 0.5;

// Where the found text is drawn: its line, or the whole view when its lines were wrapped.
QRectF markedBox(const ReportTextView &view, const ReportTextLayout &layout, int line) {
    // One line is boxed only when the layout has exactly as many lines as the view (no wrapping)
    // and `line` is in range. A view with 3 lines laid out as 5 is boxed whole.
    if (layout.lines.size() == std::size_t(view.lines.size()) && line >= 0 &&
        std::size_t(line) < layout.lines.size())
        return layout.bounds(layout.lines[std::size_t(line)]);
    // The box starts empty and grows with |= to cover every laid-out line.
    QRectF box;
    for (const ReportTextLine &each : layout.lines)
        box |= layout.bounds(each);
    return box;
}
} // namespace

// The sheet of paper the page is painted on.
class TReportPreview::Sheet : public QWidget {
public:
    explicit Sheet(TReportPreview &preview) : QWidget(&preview), mPreview(preview) {}

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TReportPreview &mPreview;
};

void TReportPreview::Sheet::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // The page is drawn inside the margin, over a grey background with a black shadow offset by 3
    // pixels.
    const QRectF sheet = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    painter.fillRect(sheet.translated(3, 3), Qt::black);
    painter.fillRect(sheet, Qt::white);
    const Report *report = mPreview.report();
    const int page = mPreview.currentPage();
    // With no report or no page only the blank sheet is drawn.
    if (!report || page < 1)
        return;
    // Pages are numbered from 1, while the vector is indexed from 0.
    const ReportPage &shown = report->pages[std::size_t(page - 1)];
    reportrender::paintPage(painter, shown, mPreview.mTexts, sheet);
    const std::optional<ReportMatch> &match = mPreview.match();
    // The match's page is 0-based, while `page` is 1-based. A view index outside the cached
    // layouts is skipped.
    if (!match || match->page != page - 1 || std::size_t(match->view) >= mPreview.mTexts.size())
        return;
    // Only text views with a layout are marked.
    const auto *text = std::get_if<ReportTextView>(&shown.views[std::size_t(match->view)]);
    const std::optional<ReportTextLayout> &layout = mPreview.mTexts[std::size_t(match->view)];
    if (!text || !layout)
        return;
    // Box coordinates are in report units, and the scale turns them into sheet pixels, measured
    // from the sheet's top left.
    const double scale = sheet.width() / shown.sizeInUnits().width();
    const QRectF box = markedBox(*text, *layout, match->line);
    const QRectF mark(sheet.topLeft() + box.topLeft() * scale, box.size() * scale);
    painter.setPen(QPen(Qt::blue, 2));
    painter.setBrush(Qt::NoBrush);
    // The mark is widened by 2 pixels on each side and by 1 pixel above and below, so that it does
    // not cover the text.
    painter.drawRect(mark.adjusted(-2, -1, 2, 1));
}

TReportPreview::TReportPreview(QWidget *parent)
    : QScrollArea(parent), mSheet(new Sheet(*this)), mZoomMenu(new QMenu(this)) {
    setObjectName(u"QRPreview"_s);
    setWidget(mSheet);
    // The sheet is not resized with the viewport; relayout sets its size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    mZoomMenu->setObjectName(u"ZoomMenu"_s);
    // These are the same percentages as zoomSteps, in the same order.
    for (int percent : {200, 150, 100, 75, 50})
        connect(mZoomMenu->addAction(QString::number(percent) + u'%'), &QAction::triggered, this,
                [this, percent] { setZoom(percent); });
    mZoomMenu->addSeparator();
    connect(mZoomMenu->addAction(u"По ширине страницы"_s), &QAction::triggered, this,
            &TReportPreview::zoomToPageWidth);
    connect(mZoomMenu->addAction(u"Страница целиком"_s), &QAction::triggered, this,
            &TReportPreview::zoomToWholePage);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mZoomMenu->popup(mapToGlobal(at)); });
    // At construction there is no page yet, so the sheet is sized from a default ReportPage.
    setMode(ZoomMode::PageWidth);
}

const std::vector<int> &TReportPreview::zoomSteps() {
    // The largest comes first, an order that zoomIn (front) and zoomOut (back) rely on.
    static const std::vector<int> steps{200, 150, 100, 75, 50};
    return steps;
}

void TReportPreview::setReport(const Report *report) {
    mReport = report;
    mMatch.reset();
    // With mPage reset to 0, goToPage(1) counts as a change for a report with pages, so its
    // layouts are built and pageChanged is emitted. A report without pages stays at 0 with no
    // signal.
    mPage = 0;
    mTexts.clear();
    goToPage(1);
}

int TReportPreview::pageCount() const {
    return mReport ? int(mReport->pages.size()) : 0;
}

void TReportPreview::goToPage(int page) {
    // The lower bound is min(1, count). With no pages both bounds are 0; with 5 pages, 7 becomes 5
    // and 0 becomes 1.
    const int shown = std::clamp(page, std::min(1, pageCount()), pageCount());
    const bool changed = shown != mPage;
    mPage = shown;
    if (changed)
        mTexts = mPage > 0 ? layoutPageTexts(mReport->pages[std::size_t(mPage - 1)])
                           : std::vector<std::optional<ReportTextLayout>>();
    // relayout runs even when the page is unchanged, because each page may have its own size.
    relayout();
    if (changed) {
        verticalScrollBar()->setValue(0);
        Q_EMIT pageChanged(mPage);
    }
}

void TReportPreview::setZoom(int percent) {
    // The percentage is clamped to 10..800.
    mPercent = std::clamp(percent, 10, 800);
    setMode(ZoomMode::Percent);
}

void TReportPreview::zoomToPageWidth() {
    setMode(ZoomMode::PageWidth);
}

void TReportPreview::zoomToWholePage() {
    setMode(ZoomMode::WholePage);
}

void TReportPreview::zoomIn() {
    const double now = percent();
    // Walking the steps from largest to smallest, the last one above the current zoom wins. At 87%
    // the steps 200, 150 and 100 pass, giving 100. At 200% none passes, so 200 stays.
    int next = zoomSteps().front();
    for (int step : zoomSteps())
        if (step > now + kSameZoom)
            next = step;
    setZoom(next);
}

void TReportPreview::zoomOut() {
    const double now = percent();
    // Walking from smallest to largest, the last step below the current zoom wins. At 87% the
    // steps 50 and 75 pass, giving 75. At 50% none passes, so 50 stays.
    int next = zoomSteps().back();
    for (auto step = zoomSteps().rbegin(); step != zoomSteps().rend(); ++step)
        if (*step < now - kSameZoom)
            next = *step;
    setZoom(next);
}

// At the page's width the sheet is as wide as the control always, so the vertical scroll bar
// stays and no horizontal one comes and goes with the page's height; the whole page needs none.
void TReportPreview::setMode(ZoomMode mode) {
    mMode = mode;
    const bool percent = mode == ZoomMode::Percent;
    setHorizontalScrollBarPolicy(percent ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(percent                       ? Qt::ScrollBarAsNeeded
                               : mode == ZoomMode::PageWidth ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
    relayout();
    Q_EMIT zoomChanged();
}

double TReportPreview::percent() const {
    // This is the inverse of the percentage formula at the end of scale: at 96 dpi a scale of 0.87
    // gives 87%.
    return scale() * 96.0 / logicalDpiX() * 100.0;
}

double TReportPreview::scale() const {
    const QSize units = mPage > 0 ? mReport->pages[std::size_t(mPage - 1)].sizeInUnits()
                                  : ReportPage().sizeInUnits();
    // The room is the viewport less the margins on both sides and another 4 pixels.
    const QSize room = viewport()->size() - QSize(2 * kMargin + 4, 2 * kMargin + 4);
    switch (mMode) {
    case ZoomMode::PageWidth:
        // The scale never drops below 0.05, however small the viewport.
        return std::max(0.05, double(room.width()) / units.width());
    case ZoomMode::WholePage:
        // The smaller of the two fits keeps both the width and the height of the page within view.
        return std::max(0.05, std::min(double(room.width()) / units.width(),
                                       double(room.height()) / units.height()));
    case ZoomMode::Percent:
        break;
    }
    // Report units are pixels at 96 per inch: 100 % shows the page at its paper size.
    return mPercent / 100.0 * logicalDpiX() / 96.0;
}

void TReportPreview::showMatch(const std::optional<ReportMatch> &match) {
    mMatch = match;
    // An empty match removes the mark and leaves the page unchanged.
    if (match)
        goToPage(match->page + 1);
    // The sheet is repainted even when the page did not change, so that the mark moves.
    mSheet->update();
}

void TReportPreview::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // Page-width and whole-page zooms depend on the viewport's size.
    relayout();
}

void TReportPreview::relayout() {
    const QSize units = mPage > 0 ? mReport->pages[std::size_t(mPage - 1)].sizeInUnits()
                                  : ReportPage().sizeInUnits();
    const double s = scale();
    // The sheet is the page's size in units times the scale, plus the margin on each side.
    mSheet->resize(int(units.width() * s) + 2 * kMargin, int(units.height() * s) + 2 * kMargin);
    mSheet->update();
    // Page width and whole page change with the control's size.
    if (s != mShownScale) {
        mShownScale = s;
        Q_EMIT zoomChanged();
    }
}

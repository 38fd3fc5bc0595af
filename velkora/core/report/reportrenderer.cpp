/*
 * Draws report pages with QPainter, both for a single page and for a run of pages on a printer or
 * PDF writer. paintReport clamps the page range, gives the device each page's sheet, and hands
 * every page to paintPage. paintPage maps report units onto the target rectangle and walks the
 * page's views in order. A text view that has a prepared layout is drawn from that layout at
 * device resolution; every other view goes through std::visit to ViewPainter. paintPage wraps its
 * work in save() and restore(), so the caller's painter comes back unchanged.
 */
#include "velkora/core/report/reportrenderer.h"

#include "velkora/core/report/reportpagelayout.h"

#include <QPagedPaintDevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A visitor over the ReportView variant. The text-view overload draws nothing, so a text view with
// no layout in paintPage's vector is left blank.
class ViewPainter {
public:
    ViewPainter(QPainter &painter, double scale) : mPainter(painter), mScale(scale) {}

    void text(const ReportTextView &view, const ReportTextLayout &layout) const;
    // Text views are drawn from their layouts, with text().
    void operator()(const ReportTextView &) const {}
    void operator()(const ReportLineView &view) const;
    void operator()(const ReportShapeView &view) const;

private:
    QPainter &mPainter;
    // Device pixels per report unit along x, taken from the painter's full world transform, so an
    // outer zoom is included.
    double mScale;
};

// The device transform is captured before it is reset. Line origins and the clip box are mapped
// through it by hand, so positions keep the report layout while glyphs are drawn untransformed.
void ViewPainter::text(const ReportTextView &view, const ReportTextLayout &layout) const {
    // Text goes at the device's resolution: the font gets the device's pixel size and the
    // painter no scale, so a font is never scaled twice.
    const QTransform toDevice = mPainter.worldTransform();
    // save() and restore() put back the report-unit transform, which the views drawn after this
    // one rely on.
    mPainter.save();
    mPainter.setWorldTransform(QTransform());
    if (layout.clip)
        mPainter.setClipRect(toDevice.mapRect(layout.box));
    // The layout's character height is converted to device pixels. For example, 13.33 units at a
    // scale of 1.5 gives a 20-pixel font.
    mPainter.setFont(reportQFont(view.font, int(std::lround(layout.pixelSize * mScale))));
    mPainter.setPen(QColor::fromRgba(view.font.color));
    for (const ReportTextLine &line : layout.lines)
        mPainter.drawText(toDevice.map(line.origin), line.text);
    mPainter.restore();
}

// A box at least as wide as it is tall is drawn as a horizontal rule, so a square box counts as
// horizontal. Only one edge is stroked, never the whole box.
void ViewPainter::operator()(const ReportLineView &view) const {
    const QRectF box(view.rect);
    mPainter.setPen(QPen(Qt::black, 1.0));
    // Along the top (or left) edge: the page rules stand just above the layout's elements.
    if (box.width() >= box.height())
        mPainter.drawLine(box.topLeft(), box.topRight());
    else
        mPainter.drawLine(box.topLeft(), box.bottomLeft());
}

void ViewPainter::operator()(const ReportShapeView &view) const {
    // A negative frame width counts as no frame.
    const double width = std::max(0, view.frameWidth);
    // The frame lies inside the view's box, as wide as asked.
    const QRectF box = QRectF(view.rect).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    mPainter.setPen(width > 0 ? QPen(QColor::fromRgba(view.frame), width, Qt::SolidLine,
                                     Qt::SquareCap, Qt::MiterJoin)
                              : QPen(Qt::NoPen));
    // The brush is set even when there is no pen, so a frameless shape is still filled.
    mPainter.setBrush(QColor::fromRgba(view.fill));
    if (view.shape == ReportShapeView::Ellipse)
        mPainter.drawEllipse(box);
    else
        mPainter.drawRect(box);
}

// The named A4 size is used only when the paper code and both dimensions match A4. Otherwise width
// and height divided by 10 give millimetres, so 2100 becomes 210 mm. Zero margins make device
// width() and height() the whole sheet, which paintPage fills.
QPageLayout pageLayoutOf(const ReportPage &page) {
    const QPageSize size =
        page.paperSize == ReportPage::kA4PaperSize && page.width == ReportPage::kA4Width &&
                page.height == ReportPage::kA4Height
            ? QPageSize(QPageSize::A4)
            : QPageSize(QSizeF(page.width / 10.0, page.height / 10.0), QPageSize::Millimeter);
    return QPageLayout(size,
                       page.orientation == ReportPage::Landscape ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace reportrender {

// Computes the text layouts again on every call.
void paintPage(QPainter &painter, const ReportPage &page, const QRectF &target) {
    paintPage(painter, page, layoutPageTexts(page), target);
}

void paintPage(QPainter &painter, const ReportPage &page,
               const std::vector<std::optional<ReportTextLayout>> &texts, const QRectF &target) {
    const QSize units = page.sizeInUnits();
    const double scale = target.width() / units.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    painter.scale(scale, target.height() / units.height());
    // Report units to device pixels, with whatever the painter already held (a zoomed preview).
    const ViewPainter draw(painter, painter.worldTransform().m11());
    // Views and layouts are paired by index. A shorter vector or an empty slot falls back to
    // visit, which draws no text.
    for (std::size_t i = 0; i < page.views.size(); ++i) {
        const auto *text = std::get_if<ReportTextView>(&page.views[i]);
        if (text && i < texts.size() && texts[i])
            draw.text(*text, *texts[i]);
        else
            std::visit(draw, page.views[i]);
    }
    painter.restore();
}

bool paintReport(QPagedPaintDevice &device, const Report &report, int first, int last) {
    // Clamping lets a caller pass a wide range. An empty report, or a range entirely outside the
    // report, returns false without touching the device.
    first = std::max(first, 0);
    last = std::min(last, int(report.pages.size()) - 1);
    if (first > last)
        return false;
    // The first page's layout is set before begin() so that the first sheet uses it. Later pages
    // set theirs before newPage().
    device.setPageLayout(pageLayoutOf(report.pages[std::size_t(first)]));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = first; i <= last; ++i) {
        const ReportPage &page = report.pages[std::size_t(i)];
        if (i > first) {
            device.setPageLayout(pageLayoutOf(page));
            device.newPage();
        }
        paintPage(painter, page, QRectF(0, 0, device.width(), device.height()));
    }
    // The result of end() is returned, so a device that fails to finish the output reports false.
    return painter.end();
}

} // namespace reportrender

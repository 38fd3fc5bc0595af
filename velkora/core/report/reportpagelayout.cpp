#include "velkora/core/report/reportpagelayout.h"

#include <QMarginsF>

#include <algorithm>

namespace {

// Grown text keeps this far from the box of the next view.
constexpr double kGap = 2;
// The page's margins: the rules of the page header and footer run from 20 to 730 on the 794
// units of an A4 sheet.
constexpr QMarginsF kMargins(20, 20, 64, 20);

bool rowsMeet(const QRectF &a, const QRectF &b) {
    return a.top() < b.bottom() && b.top() < a.bottom();
}

bool columnsMeet(const QRectF &a, const QRectF &b) {
    return a.left() < b.right() && b.left() < a.right();
}

// Where the text of `view` may grow: the sheet within its margins, up to the nearest text view
// on its right and on its left in the same rows and the nearest one below it.
QRectF roomOf(const ReportPage &page, std::size_t view) {
    const QRectF own(std::get<ReportTextView>(page.views[view]).rect);
    QRectF room = contentArea(page);
    for (std::size_t i = 0; i < page.views.size(); ++i) {
        const auto *other = std::get_if<ReportTextView>(&page.views[i]);
        if (i == view || !other)
            continue;
        const QRectF box(other->rect);
        if (rowsMeet(own, box) && box.left() >= own.right())
            room.setRight(std::min(room.right(), box.left() - kGap));
        if (rowsMeet(own, box) && box.right() <= own.left())
            room.setLeft(std::max(room.left(), box.right() + kGap));
        if (columnsMeet(own, box) && box.top() >= own.bottom())
            room.setBottom(std::min(room.bottom(), box.top() - kGap));
    }
    return room;
}

} // namespace

std::vector<std::optional<ReportTextLayout>> layoutPageTexts(const ReportPage &page) {
    const QRect sheet(QPoint(0, 0), page.sizeInUnits());
    std::vector<std::optional<ReportTextLayout>> layouts(page.views.size());
    for (std::size_t i = 0; i < page.views.size(); ++i) {
        const auto *text = std::get_if<ReportTextView>(&page.views[i]);
        if (!text)
            continue;
        // A box reaching past the sheet keeps only its part on the sheet.
        ReportTextView onSheet = *text;
        onSheet.rect &= sheet;
        layouts[i] = layoutText(onSheet, roomOf(page, i));
    }
    return layouts;
}

QRectF contentArea(const ReportPage &page) {
    return QRectF(QPointF(0, 0), QSizeF(page.sizeInUnits())).marginsRemoved(kMargins);
}

/*
 * Draws the preview's zoom-button pictures with QPainter into transparent square pixmaps and
 * gathers them into one icon. icon asks drawn for the same picture at three sizes. drawn scales a
 * 24-unit grid to the pixmap, sets a round-capped pen in the given colour with no fill, and hands
 * the painter to the drawing routine for the Kind. Those routines only widen the pen for their
 * heavier strokes, so each stroke uses the width set before it.
 */
#include "velkora/reportwindows/zoomicons.h"

#include <QPainter>
#include <QPixmap>

namespace zoomicons {

namespace {

// Everything is drawn on a 24-unit square.
constexpr double kGrid = 24;

// The lens is centred at (10,10) with radius 6.5, so the horizontal bar from 7 to 13 sits inside
// it, and the vertical bar turns it into a plus for zoom-in. The handle comes last because it
// widens the pen to 3.2, and it runs from just past the rim at (15,15) to the corner.
void magnifier(QPainter &painter, bool plus) {
    painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    painter.drawLine(QPointF(7, 10), QPointF(13, 10));
    if (plus)
        painter.drawLine(QPointF(10, 7), QPointF(10, 13));
    QPen handle = painter.pen();
    handle.setWidthF(3.2);
    painter.setPen(handle);
    painter.drawLine(QPointF(15, 15), QPointF(21, 21));
}

// Text lines start 4 units below the top, repeat every 3 units while y is below bottom − 2, and
// are inset 3 units from each side. For the sheet at (5,3) of height 18 the bottom is 21 and the
// bound is 19, so lines fall at y = 7, 10, 13 and 16.
void page(QPainter &painter, const QRectF &sheet) {
    painter.drawRect(sheet);
    for (double y = sheet.top() + 4; y < sheet.bottom() - 2; y += 3)
        painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
}

// The page is drawn first with the thin base pen. The pen then widens to 2 for a double arrow
// across the middle, with 3-unit heads at x = 1.5 and 22.5.
void pageWidth(QPainter &painter) {
    page(painter, QRectF(5, 3, 14, 18));
    QPen arrow = painter.pen();
    arrow.setWidthF(2);
    painter.setPen(arrow);
    painter.drawLine(QPointF(1.5, 12), QPointF(22.5, 12));
    painter.drawPolyline(QPolygonF({QPointF(4.5, 9), QPointF(1.5, 12), QPointF(4.5, 15)}));
    painter.drawPolyline(QPolygonF({QPointF(19.5, 9), QPointF(22.5, 12), QPointF(19.5, 15)}));
}

void wholePage(QPainter &painter) {
    page(painter, QRectF(7.5, 4.5, 9, 15));
    QPen frame = painter.pen();
    frame.setWidthF(1.6);
    painter.setPen(frame);
    // The signs of dx and dy point both arms of each bracket inward. For example, corner (22,2)
    // gets dx = −4 and dy = 4, so its arms end at (22,6) and (18,2).
    for (const QPointF &corner : {QPointF(2, 2), QPointF(22, 2), QPointF(2, 22), QPointF(22, 22)}) {
        const double dx = corner.x() < 12 ? 4 : -4;
        const double dy = corner.y() < 12 ? 4 : -4;
        painter.drawPolyline(QPolygonF({corner + QPointF(0, dy), corner, corner + QPointF(dx, 0)}));
    }
}

QPixmap drawn(Kind kind, const QColor &colour, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined contents, so it is cleared to transparent before any drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    // Pen width is in grid units and scales with the pixmap: 1.6 units is about 1.07 pixels at 16
    // and 2.13 pixels at 32.
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case Kind::ZoomIn:
    case Kind::ZoomOut:
        magnifier(painter, kind == Kind::ZoomIn);
        break;
    case Kind::PageWidth:
        pageWidth(painter);
        break;
    case Kind::WholePage:
        wholePage(painter);
        break;
    }
    return pixmap;
}

} // namespace

QIcon icon(Kind kind, const QColor &colour) {
    QIcon result;
    // Each size is drawn on its own instead of being scaled from one pixmap, so the strokes are
    // rendered at every size.
    for (int size : {16, 24, 32})
        result.addPixmap(drawn(kind, colour, size));
    return result;
}

} // namespace zoomicons

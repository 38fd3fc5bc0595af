/*
 * Paints a horizontal strip of equal-width cells under a row of labels, highlights the chosen cell
 * and turns a left click into a choice. The constructor fixes the widget's size from sizeHint. The
 * marked predicate picks which label cells get the tooltip background. setChosen clamps the cell
 * and repaints; mousePressEvent does the same and then reports the click through mOnChoose.
 */
#include "elements/tlegrf/tcellstrip.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kLabelHeight = 15;
constexpr int kCellHeight = 17;
const QColor kTeal(0, 128, 128);

} // namespace

TCellStrip::TCellStrip(int count, int cellWidth, int labelEvery, std::function<bool(int)> marked,
                       QWidget *parent)
    : QWidget(parent), mCount(count), mCellWidth(cellWidth), mLabelEvery(labelEvery),
      mMarked(std::move(marked)) {
    setFixedSize(sizeHint());
}

QSize TCellStrip::sizeHint() const {
    // The extra pixel leaves room for the right and bottom border lines drawn by drawRect; 24
    // cells 10 pixels wide give 241 by 33.
    return {mCount * mCellWidth + 1, kLabelHeight + kCellHeight + 1};
}

void TCellStrip::setChosen(int cell) {
    // Out-of-range cells choose the nearest end of the strip.
    mChosen = qBound(0, cell, mCount - 1);
    update();
}

QRect TCellStrip::cellRect(int cell, int top, int height) const {
    return {cell * mCellWidth, top, mCellWidth, height};
}

void TCellStrip::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    for (int cell = 0; cell < mCount; ++cell) {
        const QRect label = cellRect(cell, 0, kLabelHeight);
        const QRect body = cellRect(cell, kLabelHeight, kCellHeight);
        if (mMarked(cell))
            painter.fillRect(label, palette().color(QPalette::ToolTipBase));
        painter.fillRect(body, cell == mChosen ? kTeal : palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(body);
    }
    // Numbers may be wider than a cell: each is centred on its cell.
    painter.setPen(palette().color(QPalette::ToolTipText));
    // mLabelEvery must be positive, since it is the loop step; with 5, cells 0, 5, 10 … get
    // numbers.
    for (int cell = 0; cell < mCount; cell += mLabelEvery) {
        const QRect label = cellRect(cell, 0, kLabelHeight);
        // A 25-pixel box centred on the cell lets a number overflow a narrow cell without being
        // clipped.
        const QRect wide(label.center().x() - 12, 0, 25, kLabelHeight);
        painter.drawText(wide, Qt::AlignCenter, QString::number(cell));
    }
}

void TCellStrip::mousePressEvent(QMouseEvent *event) {
    // Only x decides the cell, so a click on a label chooses the cell below it.
    const int cell = int(event->position().x()) / mCellWidth;
    if (event->button() != Qt::LeftButton || cell < 0 || cell >= mCount)
        return;
    setChosen(cell);
    if (mOnChoose)
        mOnChoose(cell);
}

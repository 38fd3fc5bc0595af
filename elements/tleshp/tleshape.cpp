/*
 * Paints a decorative shape element. Brush, Pen and Shape each store their value and schedule a
 * repaint. At paint time the pen becomes a QPen through penStyle, and the brush becomes a solid
 * fill or none. The shape chooses an ellipse or rectangle over the whole widget, or a horizontal
 * or vertical line through its middle. The property table binds these accessors and stores each
 * value only when changed.
 */
#include "elements/tleshp/tleshape.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

// Maps the element's pen styles to Qt styles; psClear draws no outline, and any other value, solid
// included, gives a solid line.
Qt::PenStyle penStyle(int style) {
    switch (style) {
    case TLE::psDash:
        return Qt::DashLine;
    case TLE::psDot:
        return Qt::DotLine;
    case TLE::psDashDot:
        return Qt::DashDotLine;
    case TLE::psDashDotDot:
        return Qt::DashDotDotLine;
    case TLE::psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

TLEShape::TLEShape() : TLEElement({0, 2, 0, 0}) {}

void TLEShape::setBrush(const TLEBrush &brush) {
    mBrush = brush;
    update();
}

void TLEShape::setPen(const TLEPen &pen) {
    mPen = pen;
    update();
}

void TLEShape::setShape(TLE::TShapeType shape) {
    mShape = shape;
    update();
}

void TLEShape::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(QPen(toQColor(mPen.color), mPen.width, penStyle(mPen.style)));
    // Only bsClear disables the fill; every other brush style fills with the plain colour.
    if (mBrush.style == TLE::bsClear)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(toQColor(mBrush.color));
    const int w = width();
    const int h = height();
    switch (mShape) {
    case TLE::deEllipse:
        painter.drawEllipse(0, 0, w, h);
        break;
    case TLE::deRectangle:
        painter.drawRect(0, 0, w, h);
        break;
    case TLE::deHorLine:
        // The line runs through the middle; for example, height 7 puts it at y 3.
        painter.drawLine(0, h / 2, w, h / 2);
        break;
    case TLE::deVertLine:
        painter.drawLine(w / 2, 0, w / 2, h);
        break;
    }
}

const TLEPropertyTable &TLEShape::publishedProperties() const {
    using T = TLEShape;
    using P = TLEPropType;
    using S = TLEStorage;
    // Built once and shared; Shape defaults to deRectangle, matching mShape.
    static const TLEPropertyTable table(
        geometryProperties() +
        QList<TLEProperty>{
            hintProperty(),
            enabledProperty(),
            // An inherited paint-box property of the shipped layouts; read and ignored.
            tleReference(u"PopupMenu"_s),
            cTypeProperty(),
            cModeProperty(),
            activeProperty(),
            actSaveProperty(),
            parentCBProperty(S::IfChanged),
            tleProperty<T>(u"Brush"_s, P::Brush, S::IfChanged, TLEBrush(), &T::brush, &T::setBrush),
            tleProperty<T>(u"Pen"_s, P::Pen, S::IfChanged, TLEPen(), &T::pen, &T::setPen),
            tleProperty<T>(u"Shape"_s, P::Enumeration, S::IfChanged, int(TLE::deRectangle),
                           &T::shape, &T::setShape, &TLESymbols::shapes()),
        });
    return table;
}

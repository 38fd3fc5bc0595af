/*
 * Translates element-module settings into the engine's view values. Font heights become points,
 * and colours become QRgb through toQColor. The bridges write straight into the ReportTextView or
 * ReportShapeView they refer to.
 */
#include "velkora/core/report/builder/reportviewbridge.h"

#include <cstdlib>

ReportFont reportFontOf(const TLEFont &font) {
    ReportFont result;
    result.name = font.name;
    // Heights count pixels at 96 per inch; the engine keeps points.
    result.size = std::max(1.0, std::abs(double(font.height)) * 72.0 / 96.0);
    result.color = reportColourOf(font.color);
    result.style = font.style & 0xF; // fsBold, fsItalic, fsUnderline, fsStrikeOut: the same bits
    result.charset = font.charset;
    return result;
}

QRgb reportColourOf(TColor colour) {
    return toQColor(colour).rgba();
}

// Any other alignment value leaves the view's alignment as it was.
void TextViewBridge::setAlignment(TLE::TAlignment alignment) {
    switch (alignment) {
    case TLE::taRightJustify:
        mView.alignment = ReportAlignment::Right;
        break;
    case TLE::taCenter:
        mView.alignment = ReportAlignment::Center;
        break;
    case TLE::taLeftJustify:
        mView.alignment = ReportAlignment::Left;
        break;
    }
}

void ShapeViewBridge::setShape(Shape shape) {
    mView.shape = shape == Ellipse ? ReportShapeView::Ellipse : ReportShapeView::Rectangle;
}

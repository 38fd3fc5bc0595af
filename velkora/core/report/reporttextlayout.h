#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QFont>
#include <QRectF>

#include <vector>

// Where the lines of a text view go, in report units, the same for every device: text is
// measured with unhinted outlines at a large reference size and scaled down, so the screen, the
// printer and PDF place each line alike.
struct ReportTextLine {
    QString text;
    QPointF origin; // left end of the line's baseline
    double width = 0;
};

struct ReportTextLayout {
    QRectF box;       // the view's box, grown to the text for an auto-sized view
    bool clip = true; // text outside the box is cut (views that do not grow)
    double pixelSize = 0;
    std::vector<ReportTextLine> lines;
};

// The toolkit font of `font` at `pixelSize` device pixels, unhinted.
QFont reportQFont(const ReportFont &font, int pixelSize);

ReportTextLayout layoutText(const ReportTextView &view);

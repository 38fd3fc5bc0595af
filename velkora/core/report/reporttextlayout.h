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
    QRectF box;           // the view's box, grown to the text for an auto-sized view
    bool clip = true;     // text outside the box is cut (views that do not grow)
    double pixelSize = 0; // the character height used, smaller than the font's when shrunk
    double ascent = 0;    // above and below a line's baseline, in report units
    double descent = 0;
    // False when even the smallest size could not hold the whole text in the box: lines that
    // did not fit were left out and the rest ended with "…".
    bool complete = true;
    std::vector<ReportTextLine> lines;

    // Where a line's characters are drawn: its width from the baseline's left end, from ascent
    // above to descent below the baseline.
    QRectF bounds(const ReportTextLine &line) const;
};

// The toolkit font of `font` at `pixelSize` device pixels, unhinted.
QFont reportQFont(const ReportFont &font, int pixelSize);

// The text of `view` fitted into its box: wrapped where the view wraps, an auto-sized box grown
// to the text, but no further than `room` (no limit when `room` is null). Text that does not fit
// is made smaller, step by step down to kSmallestShare of the font's size, and wrapped at word
// boundaries where the box has height for more lines; the first size at which the whole text
// fits is used.
ReportTextLayout layoutText(const ReportTextView &view, const QRectF &room = {});

// The smallest share of a view's font size that fitting goes down to.
inline constexpr double kSmallestShare = 0.6;

#include "velkora/core/report/reporttextlayout.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Measuring at this many times the character height keeps pixel rounding out of the widths.
constexpr int kReference = 16;
constexpr int kLargestPixelSize = 2048;

int devicePixels(double pixels) {
    return std::clamp(int(std::lround(pixels)), 1, kLargestPixelSize * kReference);
}

// The lines of one text line wrapped into `width` report units.
QStringList wrapped(const QString &line, const QFont &reference, double width) {
    if (line.isEmpty())
        return {line};
    QTextLayout layout(line, reference);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList parts;
    layout.beginLayout();
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
        part.setLineWidth(std::max(1.0, width * kReference));
        parts.append(line.mid(part.textStart(), part.textLength()));
    }
    layout.endLayout();
    return parts;
}

// The view's box from its edges: QRect::width() overflows on a rectangle spanning the int range.
QRectF boxOf(const QRect &rect) {
    return QRectF(rect.left(), rect.top(), double(rect.right()) - rect.left() + 1,
                  double(rect.bottom()) - rect.top() + 1);
}

// The character height, within what a text can be drawn at (a damaged size reads as 10 points).
double pixelSizeOf(const ReportFont &font) {
    const double pixels = font.pixelSize();
    if (!std::isfinite(pixels))
        return ReportFont().pixelSize();
    return std::clamp(pixels, 0.0, double(kLargestPixelSize));
}

double alignedLeft(ReportAlignment alignment, const QRectF &box, double width) {
    switch (alignment) {
    case ReportAlignment::Right:
        return box.right() - width;
    case ReportAlignment::Center:
        return box.left() + (box.width() - width) / 2;
    case ReportAlignment::Left:
        break;
    }
    return box.left();
}

} // namespace

QFont reportQFont(const ReportFont &font, int pixelSize) {
    QFont result(font.name);
    result.setPixelSize(std::max(1, pixelSize));
    result.setBold(font.style & ReportFont::Bold);
    result.setItalic(font.style & ReportFont::Italic);
    result.setUnderline(font.style & ReportFont::Underline);
    result.setStrikeOut(font.style & ReportFont::StrikeOut);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false);
    return result;
}

ReportTextLayout layoutText(const ReportTextView &view) {
    ReportTextLayout layout;
    layout.pixelSize = pixelSizeOf(view.font);
    const QFont reference = reportQFont(view.font, devicePixels(layout.pixelSize * kReference));
    const QFontMetricsF metrics(reference);
    const double ascent = metrics.ascent() / kReference;
    const double step =
        std::isfinite(view.font.size) ? view.font.lineStep() : ReportFont().lineStep();

    QRectF box = boxOf(view.rect);
    QStringList lines;
    for (const QString &line : view.lines)
        lines += view.wordWrap ? wrapped(line, reference, box.width()) : QStringList{line};

    std::vector<double> widths;
    for (const QString &line : lines)
        widths.push_back(metrics.horizontalAdvance(line) / kReference);
    if (view.autoSize) {
        const double widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
        const double grow = std::max(0.0, widest - box.width());
        if (view.alignment == ReportAlignment::Right)
            box.setLeft(box.left() - grow);
        else if (view.alignment == ReportAlignment::Center)
            box.adjust(-grow / 2, 0, grow / 2, 0);
        else
            box.setRight(box.right() + grow);
        box.setHeight(std::max(box.height(), step * double(lines.size())));
        layout.clip = false;
    }
    layout.box = box;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const double width = widths[std::size_t(i)];
        layout.lines.push_back({lines.at(i),
                                QPointF(alignedLeft(view.alignment, box, width),
                                        box.top() + step * double(i) + ascent),
                                width});
    }
    return layout;
}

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

// How a line is broken to fit a width: between words only, or inside a word too.
enum class Wrap { None, Words, Anywhere };

// The lines of one text line wrapped into `width` report units; the blanks where a line was
// broken are left out.
QStringList wrapped(const QString &line, const QFont &reference, double width, Wrap wrap) {
    if (line.isEmpty() || wrap == Wrap::None)
        return {line};
    QTextLayout layout(line, reference);
    QTextOption option;
    option.setWrapMode(wrap == Wrap::Words ? QTextOption::WordWrap
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList parts;
    layout.beginLayout();
    for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
        part.setLineWidth(std::max(1.0, width * kReference));
        QString text = line.mid(part.textStart(), part.textLength());
        while (text.size() > 1 && text.back().isSpace())
            text.chop(1);
        parts.append(text);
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

// Shrinking goes in steps of this share of the font's size.
constexpr double kShrinkStep = 0.05;
// Room enough for any growth when no room is given.
constexpr double kUnlimited = 1e6;
// Widths and heights closer than this count as fitting (rounding of the measurement).
constexpr double kTolerance = 0.01;

// The lines of a view at one font size, measured.
struct Attempt {
    QFont reference;
    QStringList lines;
    std::vector<double> widths;
    double pixelSize = 0;
    double ascent = 0;
    double descent = 0;
    double step = 0;

    double widest() const {
        return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    }
    // From the top of the first line to the bottom of the last.
    double height() const {
        return lines.isEmpty() ? 0 : step * double(lines.size() - 1) + ascent + descent;
    }
    bool fitsInto(const QRectF &box) const {
        return widest() <= box.width() + kTolerance && height() <= box.height() + kTolerance;
    }
};

Attempt measured(const ReportTextView &view, double points, Wrap wrap, double wrapWidth) {
    ReportFont font = view.font;
    // A size that is no number (a damaged file) reads as the default size.
    font.size = std::isfinite(points) ? points : ReportFont().size;
    Attempt attempt;
    attempt.pixelSize = pixelSizeOf(font);
    attempt.reference = reportQFont(font, devicePixels(attempt.pixelSize * kReference));
    const QFontMetricsF metrics(attempt.reference);
    attempt.ascent = metrics.ascent() / kReference;
    attempt.descent = metrics.descent() / kReference;
    attempt.step = font.lineStep();
    for (const QString &line : view.lines)
        attempt.lines += wrapped(line, attempt.reference, wrapWidth, wrap);
    for (const QString &line : attempt.lines)
        attempt.widths.push_back(metrics.horizontalAdvance(line) / kReference);
    return attempt;
}

// The largest box the text of `view` may take: its own box, or for an auto-sized view the box
// grown away from its aligned edge (both ways when centred) and downwards, as far as `limit`.
QRectF largestBox(const ReportTextView &view, const QRectF &limit) {
    const QRectF own = boxOf(view.rect);
    if (!view.autoSize)
        return own;
    const QRectF room =
        limit.isNull() ? own.adjusted(-kUnlimited, 0, kUnlimited, kUnlimited) : limit.united(own);
    QRectF box = own;
    box.setBottom(room.bottom());
    switch (view.alignment) {
    case ReportAlignment::Left:
        box.setRight(room.right());
        break;
    case ReportAlignment::Right:
        box.setLeft(room.left());
        break;
    case ReportAlignment::Center: {
        const double side = std::min(own.left() - room.left(), room.right() - own.right());
        box.adjust(-side, 0, side, 0);
        break;
    }
    }
    return box;
}

// The box of an auto-sized view grown to `attempt`'s text, within `largest`.
QRectF grownBox(const ReportTextView &view, const Attempt &attempt, const QRectF &largest) {
    QRectF box = boxOf(view.rect);
    const double grow = std::max(0.0, attempt.widest() - box.width());
    if (view.alignment == ReportAlignment::Right)
        box.setLeft(box.left() - grow);
    else if (view.alignment == ReportAlignment::Center)
        box.adjust(-grow / 2, 0, grow / 2, 0);
    else
        box.setRight(box.right() + grow);
    box.setHeight(std::max(box.height(), attempt.height()));
    return box & largest;
}

// The first attempt, from the font's size down, whose text fits into `largest`. A view that
// does not wrap keeps its lines whole while they fit and then wraps between words where its box
// has height for more lines; at the smallest size words are broken too. When nothing fits,
// `fits` is false and the result is the view's own lines at the smallest size.
Attempt fitted(const ReportTextView &view, const QRectF &largest, bool &fits) {
    const int steps = int(std::lround((1.0 - kSmallestShare) / kShrinkStep));
    const Wrap own = view.wordWrap ? Wrap::Words : Wrap::None;
    const double width = largest.width();
    fits = true;
    for (int step = 0; step <= steps; ++step) {
        const double points = view.font.size * (1.0 - kShrinkStep * step);
        for (const Wrap wrap : {own, Wrap::Words}) {
            Attempt attempt = measured(view, points, wrap, width);
            if (attempt.fitsInto(largest))
                return attempt;
        }
    }
    const double smallest = view.font.size * kSmallestShare;
    Attempt broken = measured(view, smallest, Wrap::Anywhere, width);
    if (broken.fitsInto(largest))
        return broken;
    fits = false;
    return measured(view, smallest, own, width);
}

// Leaves out the lines below `box` (keeping the first) and ends a line that is too wide with
// "…": the last resort for a text that does not fit at the smallest size.
void cutInto(Attempt &attempt, const QRectF &box) {
    const QFontMetricsF metrics(attempt.reference);
    qsizetype keep = 1;
    while (keep < attempt.lines.size() &&
           attempt.step * double(keep) + attempt.ascent + attempt.descent <=
               box.height() + kTolerance)
        ++keep;
    attempt.lines = attempt.lines.mid(0, keep);
    attempt.widths.resize(std::size_t(attempt.lines.size()));
    for (qsizetype i = 0; i < attempt.lines.size(); ++i) {
        const std::size_t at = std::size_t(i);
        if (attempt.widths[at] <= box.width() + kTolerance)
            continue;
        attempt.lines[i] = metrics.elidedText(attempt.lines.at(i), Qt::ElideRight,
                                              std::max(0.0, box.width()) * kReference);
        attempt.widths[at] = metrics.horizontalAdvance(attempt.lines.at(i)) / kReference;
    }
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

QRectF ReportTextLayout::bounds(const ReportTextLine &line) const {
    return QRectF(line.origin.x(), line.origin.y() - ascent, line.width, ascent + descent);
}

ReportTextLayout layoutText(const ReportTextView &view, const QRectF &room) {
    const QRectF largest = largestBox(view, room);
    bool fits = false;
    Attempt attempt = fitted(view, largest, fits);
    ReportTextLayout layout;
    layout.box = view.autoSize ? grownBox(view, attempt, largest) : largest;
    if (!fits)
        cutInto(attempt, layout.box);
    layout.clip = !view.autoSize;
    layout.complete = fits;
    layout.pixelSize = attempt.pixelSize;
    layout.ascent = attempt.ascent;
    layout.descent = attempt.descent;
    // Smaller text keeps the baseline it had at its size where the box has the height, so that
    // it stays in line with the texts beside it.
    const double fullAscent = attempt.ascent * view.font.pixelSize() / attempt.pixelSize;
    const double lower = std::clamp(fullAscent - attempt.ascent, 0.0,
                                    std::max(0.0, layout.box.height() - attempt.height()));
    for (qsizetype i = 0; i < attempt.lines.size(); ++i) {
        const double width = attempt.widths[std::size_t(i)];
        layout.lines.push_back(
            {attempt.lines.at(i),
             QPointF(alignedLeft(view.alignment, layout.box, width),
                     layout.box.top() + lower + attempt.step * double(i) + attempt.ascent),
             width});
    }
    return layout;
}

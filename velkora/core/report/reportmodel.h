#pragma once

#include <QDateTime>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

// The report model of the program's own report engine: a report is a title and pages; a page is
// an A4 sheet with views placed on it in report units (pixels at 96 per inch, A4 is 794 x 1123).
// Plain values: copied, compared, saved and loaded whole.

// A text view's font. `size` is in points; the renderer turns it into report units
// (pt x 96 / 72) before it scales report units to the device.
struct ReportFont {
    enum Style { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString name = QStringLiteral("Arial");
    double size = 10;
    QRgb color = 0xFF000000;
    int style = 0;   // Style bits
    int charset = 1; // kept for the saved file; texts are Unicode here
    bool operator==(const ReportFont &) const = default;

    // The character height in report units.
    double pixelSize() const { return size * 96.0 / 72.0; }
    // The distance between the tops of two lines of a view, in report units.
    double lineStep() const;
};

enum class ReportAlignment { Left, Right, Center };

struct ReportTextView {
    QRect rect;
    QStringList lines;
    ReportFont font;
    ReportAlignment alignment = ReportAlignment::Left;
    bool wordWrap = false;
    bool autoSize = false; // grows to its text instead of clipping it
    bool operator==(const ReportTextView &) const = default;
};

// A thin black line along the top edge of its box, or along the left edge of a box higher than
// wide.
struct ReportLineView {
    QRect rect;
    bool operator==(const ReportLineView &) const = default;
};

struct ReportShapeView {
    enum Shape { Rectangle, Ellipse };

    QRect rect;
    Shape shape = Rectangle;
    QRgb fill = 0xFFFFFFFF;
    QRgb frame = 0xFF000000;
    int frameWidth = 1;
    bool operator==(const ReportShapeView &) const = default;
};

using ReportView = std::variant<ReportTextView, ReportLineView, ReportShapeView>;

// The position and size of any view.
QRect viewRect(const ReportView &view);

// Every view of a report lies within +-kMaxReportCoordinate report units (about 260 m) in position
// and size, so that no arithmetic on its rectangle can overflow. Only a damaged layout or file
// holds more: the builder saturates such values, the saved-report reader refuses them.
inline constexpr int kMaxReportCoordinate = 1'000'000;
// `value` brought into +-kMaxReportCoordinate.
int saturatedCoordinate(qint64 value);
// A view's rectangle from any position and size, each saturated.
QRect saturatedRect(qint64 left, qint64 top, qint64 width, qint64 height);

struct ReportPage {
    enum Orientation { Portrait, Landscape };

    static constexpr int kA4PaperSize = 9; // the paper size code of A4
    static constexpr int kA4Width = 2100;  // tenths of a millimetre
    static constexpr int kA4Height = 2970;
    static constexpr int kDefaultBin = 0;

    int paperSize = kA4PaperSize;
    int width = kA4Width;   // tenths of a millimetre, portrait
    int height = kA4Height; // tenths of a millimetre, portrait
    int bin = kDefaultBin;
    Orientation orientation = Portrait;
    std::vector<ReportView> views;
    bool operator==(const ReportPage &) const = default;

    // The sheet in report units, turned by the orientation (A4 portrait: 794 x 1123).
    QSize sizeInUnits() const;
};

// What a report is of: the meter type, the meter's identifier (empty when the readout had none),
// the moment the report was made and one title per page. The preview shows them in its title
// and page selector, and save dialogs build the suggested file name from them; a report saved
// by an older program may have none of them (an invalid moment, no titles).
struct ReportInfo {
    QString meterType;
    QString identifier;
    QDateTime moment;
    QStringList pageTitles;
    bool operator==(const ReportInfo &) const = default;
};

struct Report {
    QString title;
    ReportInfo info;
    std::vector<ReportPage> pages;
    bool operator==(const Report &) const = default;
};

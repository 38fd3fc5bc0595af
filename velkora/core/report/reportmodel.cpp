#include "velkora/core/report/reportmodel.h"

#include <algorithm>

#include <cmath>

namespace {
// Line spacing as a share of the character height: the fonts the layouts name (Times New Roman,
// Arial, Courier New and their metric-compatible stand-ins) keep about 1.15.
constexpr double kLineSpacing = 1.15;
constexpr double kUnitsPerTenthMm = 96.0 / 254.0;
} // namespace

double ReportFont::lineStep() const {
    return std::ceil(pixelSize() * kLineSpacing);
}

QRect viewRect(const ReportView &view) {
    return std::visit([](const auto &v) { return v.rect; }, view);
}

int saturatedCoordinate(qint64 value) {
    return int(std::clamp<qint64>(value, -kMaxReportCoordinate, kMaxReportCoordinate));
}

QRect saturatedRect(qint64 left, qint64 top, qint64 width, qint64 height) {
    return QRect(saturatedCoordinate(left), saturatedCoordinate(top), saturatedCoordinate(width),
                 saturatedCoordinate(height));
}

QSize ReportPage::sizeInUnits() const {
    const QSize portrait(int(std::lround(width * kUnitsPerTenthMm)),
                         int(std::lround(height * kUnitsPerTenthMm)));
    return orientation == Portrait ? portrait : portrait.transposed();
}

#pragma once

#include "velkora/core/report/reportmodel.h"
#include "velkora/core/report/reporttextlayout.h"

#include <QRectF>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The one renderer of reports, on QPainter: the preview, the printer and PDF draw through it, so
// all three look the same.
namespace reportrender {

// Paints `page` so that its report units fill `target`, a rectangle in the painter's current
// coordinates. Text is drawn at the device's own resolution.
void paintPage(QPainter &painter, const ReportPage &page, const QRectF &target);
// The same with the page's text layouts already made (layoutPageTexts), which a preview keeps
// while it shows the page.
void paintPage(QPainter &painter, const ReportPage &page,
               const std::vector<std::optional<ReportTextLayout>> &texts, const QRectF &target);

// Pages `first` to `last` (from 0, clamped to the report) on a printer or PDF writer, one sheet
// per page in the page's paper size and orientation, without margins. False when painting
// cannot start on the device.
bool paintReport(QPagedPaintDevice &device, const Report &report, int first, int last);

} // namespace reportrender

#pragma once

#include "velkora/core/report/reporttextlayout.h"

#include <optional>
#include <vector>

// The text layouts of one page, indexed as the page's views (views that are not text have
// none): each text view fitted into its box within the sheet, an auto-sized one grown no further
// than the page's margins and the boxes of the text views beside and below it, so that no text
// leaves the sheet or runs into another view's text.
std::vector<std::optional<ReportTextLayout>> layoutPageTexts(const ReportPage &page);

// The sheet of `page` within its margins, in report units: the span of the rules above and below
// the layout's elements (x 20 to 730 on A4 portrait). Auto-sized text grows no further.
QRectF contentArea(const ReportPage &page);

#pragma once

#include "velkora/core/report/reportmodel.h"

#include <optional>

// Where a text was found in a report: page, view and line (all from 0) and the position in the
// line.
struct ReportMatch {
    int page = 0;
    int view = 0;
    int line = 0;
    int position = 0;
    bool operator==(const ReportMatch &) const = default;
};

// The first occurrence of `text` in the text views of `report` that lies after `after` (when
// given) or else on `fromPage` or a later page, in page, view and line order. Case-sensitive only
// when `matchCase` is set. Nothing when the text is empty or not found.
std::optional<ReportMatch> findInReport(const Report &report, const QString &text, bool matchCase,
                                        int fromPage,
                                        const std::optional<ReportMatch> &after = std::nullopt);

/*
 * Finds text in the lines of a report's text views by scanning them in page, view, line and
 * position order. To search again, a caller passes the previous match as `after`. The scan then
 * restarts on that match's page and skips every hit that isAfter does not place later, so repeated
 * calls step through the matches one by one.
 */
#include "velkora/core/report/reportsearch.h"

#include <algorithm>
#include <tuple>

namespace {

// Compares lexicographically: {1,2,0,5} comes after {1,1,9,9} because view 2 is greater than view
// 1.
bool isAfter(const ReportMatch &candidate, const ReportMatch &after) {
    return std::tie(candidate.page, candidate.view, candidate.line, candidate.position) >
           std::tie(after.page, after.view, after.line, after.position);
}

} // namespace

std::optional<ReportMatch> findInReport(const Report &report, const QString &text, bool matchCase,
                                        int fromPage, const std::optional<ReportMatch> &after) {
    if (text.isEmpty())
        return std::nullopt;
    const Qt::CaseSensitivity sensitivity = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // When `after` is given, `fromPage` is ignored.
    const int first = after ? after->page : std::max(fromPage, 0);
    for (int p = first; p < int(report.pages.size()); ++p) {
        const std::vector<ReportView> &views = report.pages[std::size_t(p)].views;
        for (int v = 0; v < int(views.size()); ++v) {
            const auto *view = std::get_if<ReportTextView>(&views[std::size_t(v)]);
            if (!view)
                continue;
            for (int l = 0; l < int(view->lines.size()); ++l) {
                const QString &line = view->lines.at(l);
                // The next search starts at at+1, so overlapping hits count: "aa" in "aaa" is
                // found at 0 and at 1.
                for (qsizetype at = line.indexOf(text, 0, sensitivity); at >= 0;
                     at = line.indexOf(text, at + 1, sensitivity)) {
                    const ReportMatch match{p, v, l, int(at)};
                    if (!after || isAfter(match, *after))
                        return match;
                }
            }
        }
    }
    return std::nullopt;
}

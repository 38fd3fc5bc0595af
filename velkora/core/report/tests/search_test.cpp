/*
 * Checks findInReport. It takes a text, a match-case flag, the page to start on and optionally the
 * previous match. It returns the next match as page, view, line and character position, or
 * nothing.
 */
#include "velkora/core/report/reportsearch.h"

#include "reportfixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportSearch, FindsFromTheGivenPageAndThenAfterTheLastMatch) {
    const Report report = sampleReport();
    const auto first = findInReport(report, "ТИП", false, 0);
    ASSERT_TRUE(first);
    // "ТИП" matches the start of view 0's first line on page 0 without match case. Starting on
    // page 1 misses it, and no later occurrence exists after that first match.
    EXPECT_EQ(*first, (ReportMatch{0, 0, 0, 0}));
    EXPECT_FALSE(findInReport(report, "ТИП", false, 1));
    EXPECT_FALSE(findInReport(report, "ТИП", false, 0, first));
}

TEST(ReportSearch, CapitalsFindLowerCaseOnlyWithoutMatchCase) {
    const Report report = sampleReport();
    EXPECT_EQ(findInReport(report, "ЭНЕРГИЯ", false, 0), (ReportMatch{0, 4, 2, 0}));
    EXPECT_FALSE(findInReport(report, "ЭНЕРГИЯ", true, 0));
    EXPECT_TRUE(findInReport(report, "энергия", true, 0));
}

TEST(ReportSearch, SecondOccurrenceInOneLineIsFoundNext) {
    Report report;
    report.pages.resize(1);
    report.pages[0].views.push_back(textView({0, 0, 10, 10}, {"аб аб"}));
    const auto first = findInReport(report, "аб", true, 0);
    ASSERT_TRUE(first);
    // After the match at position 0 the search goes on within the same line and finds the second
    // "аб" at position 3. An empty text finds nothing.
    EXPECT_EQ(findInReport(report, "аб", true, 0, first), (ReportMatch{0, 0, 0, 3}));
    EXPECT_FALSE(findInReport(report, "", true, 0));
}

} // namespace

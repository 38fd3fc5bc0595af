/*
 * Checks the file name suggested for a report. A table of report infos is run through
 * suggestedReportFileName with a fixed today, and each result is compared with the expected name.
 * A separate test bounds the length of the name.
 */
#include "velkora/core/report/reportfilename.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char *name;
    ReportInfo info;
    const char *expected;
};

const QDateTime kMoment(QDate(2025, 12, 24), QTime(12, 30));
const QDate kToday(2026, 1, 2);

// The expected names show the rules. The type, identifier and date are joined by underscores, and
// a blank identifier is dropped. A missing moment falls back to kToday. Each of '/', ':', '*' and
// '?' becomes '-'.
const NameCase kNames[] = {
    {"TypeIdentifierDate",
     {"kx410v6_3", "41000123", kMoment, {}},
     "kx410v6_3_41000123_2025-12-24.kxr"},
    {"NoIdentifier", {"KX220Mv02", " ", kMoment, {}}, "KX220Mv02_2025-12-24.kxr"},
    {"NoDateTakesToday", {"KX220Mv02", "7", {}, {}}, "KX220Mv02_7_2026-01-02.kxr"},
    {"NothingKnown", {}, "2026-01-02.kxr"},
    {"UnsafeCharacters",
     {"kx410v6_3", "ПС Северная/ф.3:*?", kMoment, {}},
     "kx410v6_3_ПС Северная-ф.3---_2025-12-24.kxr"},
};

class SuggestedName : public testing::TestWithParam<NameCase> {};

TEST_P(SuggestedName, NamesTypeIdentifierAndDate) {
    EXPECT_EQ(suggestedReportFileName(GetParam().info, "kxr", kToday),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Reports, SuggestedName, testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.name); });

// A 300-character identifier gives a name of 124 characters: 120 before the four of ".pdf".
TEST(SuggestedName, LongIdentifierIsCut) {
    const ReportInfo info{"kx410v6_3", QString(300, u'7'), kMoment, {}};
    const QString name = suggestedReportFileName(info, "pdf", kToday);
    EXPECT_EQ(name.size(), 120 + 4);
    EXPECT_TRUE(name.endsWith(".pdf"));
}

} // namespace

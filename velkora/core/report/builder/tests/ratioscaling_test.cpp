/*
 * Checks multipliedDecimal against a table of decimal strings and integer factors. Each case names
 * its own test instance. std::nullopt marks text the function must refuse: a non-number, empty
 * text, a comma as the point, or too many digits.
 */
#include "velkora/core/report/builder/ratioscaling.h"

#include <gtest/gtest.h>

namespace {

struct ScaleCase {
    const char *name;
    QString value;
    qint64 factor;
    std::optional<QString> expected;
};

const ScaleCase kCases[] = {
    {"KeepsTheDecimals", "12.345", 100, "1234.500"},
    {"ExactWhereBinaryWouldRound", "0.1", 3, "0.3"},
    {"SmallFractionGetsLeadingZero", "0.05", 3, "0.15"},
    {"NoPointMeansNoDecimals", "150", 40, "6000"},
    {"LeadingPoint", ".5", 2, "1.0"},
    {"TrailingPointIsDropped", "12.", 2, "24"},
    {"Negative", "-1.25", 4, "-5.00"},
    {"NegativeZero", "-0.00", 4, "0.00"},
    {"LargeProductStaysExact", "99999999.999", 2000000000, "199999999998000000.000"},
    {"NotANumber", "12:30", 2, std::nullopt},
    {"Empty", "", 2, std::nullopt},
    {"CommaIsNoDecimalPoint", "1,5", 2, std::nullopt},
    {"TooManyDigits", "1234567890123456789.0", 2, std::nullopt},
};

class Scaling : public testing::TestWithParam<ScaleCase> {};

TEST_P(Scaling, MultipliesDecimalTextExactly) {
    EXPECT_EQ(multipliedDecimal(GetParam().value, GetParam().factor), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Scaling, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

#include "common/description/answerlines.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    const char *lines;    // joined by '|'
    const char *expected; // "address=value" joined by ';'
};

class Parse : public ::testing::TestWithParam<Case> {};

TEST_P(Parse, SplitsAddressesAndValues) {
    const AnswerLines parsed =
        parseAnswerLines(QString::fromUtf8(GetParam().lines).split(QLatin1Char('|')));
    ASSERT_EQ(parsed.addresses.size(), parsed.values.size());
    QStringList pairs;
    for (qsizetype i = 0; i < parsed.values.size(); ++i)
        pairs.append(parsed.addresses[i] + QLatin1Char('=') + parsed.values[i]);
    EXPECT_EQ(pairs.join(QLatin1Char(';')), QString::fromUtf8(GetParam().expected));
}

const Case kCases[] = {
    {"ContinuationLines", "EM0PE(1.250)|(0.125)|(0.500)", "EM0PE=1.250;EM0PE=0.125;EM0PE=0.500"},
    {"NewAddressEndsContinuation", "A(1)|B(2)|(3)", "A=1;B=2;B=3"},
    {"EmptyValue", "TIME_()", "TIME_="},
    {"LineWithoutParenthesis", "ET0PE(1)|abc)", "ET0PE=1;ET0PE=abc"},
    {"ContinuationBeforeAnyAddress", "(5)|TIME_(1)", "=5;TIME_=1"},
    {"FirstParenthesisSplits", "MODEL(0,5 (5А))", "MODEL=0,5 (5А)"},
    {"CutShortLineKeepsItsText", "TIME_(12:30", "TIME_=12:30"},
    {"EmptyLine", "DATE_(1)|", "DATE_=1;DATE_="},
};

INSTANTIATE_TEST_SUITE_P(Lines, Parse, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

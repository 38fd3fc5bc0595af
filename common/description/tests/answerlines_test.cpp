/*
 * Table-driven tests of parseAnswerLines and splitAnswerText. Each parse case joins its input
 * lines with '|' and states its whole expected result as "address=value" pairs joined with ';',
 * and the case name becomes the test's name.
 */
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
    // Splitting at '|' keeps empty pieces, so "DATE_(1)|" passes a trailing empty line, which
    // parses as an empty value of the last address, DATE_.
    const AnswerLines parsed =
        parseAnswerLines(QString::fromUtf8(GetParam().lines).split(QLatin1Char('|')));
    ASSERT_EQ(parsed.addresses.size(), parsed.values.size());
    QStringList pairs;
    for (qsizetype i = 0; i < parsed.values.size(); ++i)
        pairs.append(parsed.addresses[i] + QLatin1Char('=') + parsed.values[i]);
    // For "(5)|TIME_(1)" the first '(' is at position 0, so no address has been seen yet and its
    // pair is "=5". For "abc)" the line has no '(', so it keeps the address ET0PE and loses only
    // its ')'.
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

struct SplitCase {
    const char *name;
    const char *text;
    const char *expected; // lines joined by '|'
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesTheLinesOfOneAnswer) {
    // In MultiValueCrLf the final CR LF ends the last line and adds no empty one, so three lines
    // come back.
    EXPECT_EQ(splitAnswerText(QString::fromUtf8(GetParam().text)).join(QLatin1Char('|')),
              QString::fromUtf8(GetParam().expected));
}

const SplitCase kSplits[] = {
    {"OneLine", "SNUMB(0123456)", "SNUMB(0123456)"},
    {"MultiValueCrLf", "POWEP(4.215)\r\n(3.876)\r\n(12.621)\r\n", "POWEP(4.215)|(3.876)|(12.621)"},
    {"BareLfAndCr", "A(1)\n(2)\r(3)", "A(1)|(2)|(3)"},
    {"EmptyLineInside", "A(1)\r\n\r\n(2)", "A(1)||(2)"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Answers, Split, ::testing::ValuesIn(kSplits),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

/*
 * Tests rudatetime's fixed day-first date and hour:minute conventions, and its pattern formatter
 * on one fixed moment, with results that must not depend on the machine locale.
 */
#include "common/rudatetime.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char *name;
    const char *text;
    bool isDate;
    // When parsing refuses the text, got stays empty, which is why "" stands for refusal.
    const char *expected; // ISO form, or "" when the text must be refused
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsTheFixedConventions) {
    const ParseCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    QString got;
    if (c.isDate) {
        if (const auto d = rudatetime::parseDate(text))
            got = d->toString(Qt::ISODate);
    } else if (const auto t = rudatetime::parseTime(text)) {
        got = t->toString(Qt::ISODate);
    }
    EXPECT_EQ(got, QString::fromUtf8(c.expected));
}

// Two-digit years fall in the 2000s, so 05 becomes 2005. Day and month may have one digit, and the
// day comes first. 29.02.03 is refused because 2003 is no leap year, and 12.25.05 because 25 is no
// month. Missing seconds read as 00, and hour 24 is refused.
const ParseCase kParse[] = {
    {"TwoDigitYearIs2000s", "25.12.05", true, "2005-12-25"},
    {"FourDigitYear", "01.04.1999", true, "1999-04-01"},
    {"ShortDayMonth", "1.4.25", true, "2025-04-01"},
    {"NoSuchDay", "29.02.03", true, ""},
    {"LeapDay", "29.02.04", true, "2004-02-29"},
    {"MonthFirstRefused", "12.25.05", true, ""},
    {"DashesRefused", "25-12-05", true, ""},
    {"TwoPartsRefused", "25.12", true, ""},
    {"TimeWithSeconds", "12:30:00", false, "12:30:00"},
    {"TimeWithoutSeconds", "7:05", false, "07:05:00"},
    {"HourOutOfRange", "24:00", false, ""},
    {"TimeNotNumber", "12:3x", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, Parse, ::testing::ValuesIn(kParse),
                         [](const auto &info) { return std::string(info.param.name); });

struct FormatCase {
    const char *name;
    const char *pattern;
    const char *expected;
};

class Format : public ::testing::TestWithParam<FormatCase> {};

// Sunday 25 December 2005, 07:05:09.042
TEST_P(Format, WritesThePattern) {
    const QDateTime moment(QDate(2005, 12, 25), QTime(7, 5, 9, 42));
    EXPECT_EQ(rudatetime::format(moment, QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().expected));
}

// "mm" means month except right after hours, where it means minutes, and "nn" always means
// minutes. "ddddd" and "dddddd" are the short and long dates, "c" is date with time, and "t" and
// "tt" are the short and long times. Quoted text is literal, AM/PM switches to a 12-hour clock,
// and zzz pads the milliseconds to 042.
const FormatCase kFormat[] = {
    {"ShortDate", "ddddd", "25.12.2005"},
    {"ShortTime", "t", "07:05"},
    {"LongTime", "tt", "07:05:09"},
    {"DateAndTime", "c", "25.12.2005 07:05:09"},
    {"MinutesAfterHours", "hh:mm", "07:05"},
    {"MonthElsewhere", "dd/mm/yy", "25.12.05"},
    {"Names", "dddd, d mmmm yyyy", "воскресенье, 25 Декабрь 2005"},
    {"LongDate", "dddddd", "25 декабря 2005 г."},
    {"ShortNames", "ddd mmm", "Вс дек"},
    {"Literals", "'d='d \"m\"", "d=25 m"},
    {"TwelveHour", "h:nn AM/PM", "7:05 AM"},
    {"Milliseconds", "ss.zzz", "09.042"},
};

INSTANTIATE_TEST_SUITE_P(Patterns, Format, ::testing::ValuesIn(kFormat),
                         [](const auto &info) { return std::string(info.param.name); });

// These helpers return fixed zero-padded forms such as 01.04.2025 and 09:05.
TEST(RuDateTime, FixedTextsIgnoreTheMachineLocale) {
    EXPECT_EQ(rudatetime::shortDate(QDate(2025, 4, 1)), QStringLiteral("01.04.2025"));
    EXPECT_EQ(rudatetime::shortTime(QTime(9, 5, 7)), QStringLiteral("09:05"));
    EXPECT_EQ(rudatetime::longTime(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
}

} // namespace

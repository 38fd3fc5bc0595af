// The values a meter of the shipped types takes for its writable parameters: every write the
// programming layouts can produce is kept and read back; impossible values are refused and
// change nothing.
#include "enginerig.h"

#include "common/cp1251.h"
#include "metersim/dataset.h"

#include <gtest/gtest.h>

namespace {

// One write: the shipped type, the data set as UTF-8 source text, and whether the meter takes it.
struct WriteCase {
    const char *name;
    const char *type;
    const char *dataSet;
    bool accepted;
};

class ParameterValue : public ::testing::TestWithParam<WriteCase> {};

// The data set is turned into Windows-1251 bytes, as a host sends it. An accepted write reads back
// exactly its values. A refused write gives BadValue and leaves the earlier values in place.
TEST_P(ParameterValue, IsKeptOrRefusedWithoutChange) {
    const WriteCase &c = GetParam();
    SimulatedMeter meter(loadTable(shippedFolder(), QString::fromLatin1(c.type)), 0);
    const QByteArray dataSet = cp1251::encodeOrReplace(QString::fromUtf8(c.dataSet));
    const auto request = DataSet::parse(dataSet);
    ASSERT_TRUE(request);
    // Dereferences the values without a check, so each case's address must exist in its type's
    // table.
    const QList<QByteArray> before = *meter.values(request->address, 0);
    const MeterError error = meter.write(dataSet, 0);
    EXPECT_EQ(error, c.accepted ? MeterError::None : MeterError::BadValue);
    EXPECT_EQ(*meter.values(request->address, 0), c.accepted ? request->values : before);
}

// CORTI's width follows the meter's own value: a two-digit sample allows ±30 and a one-digit
// sample ±9, so "+07" has the wrong width on KX220Mv02. INDIC keeps its low three bits at 3 or
// less: 179 & 7 = 3 passes, 180 & 7 = 4 fails. Leap days pass because the day is checked in a leap
// year. Any address without its own rule, such as TIME_, must match the shape of its current
// value.
const WriteCase kCases[] = {
    {"CorrectionTwoDigits", "kx410v6_3", "CORTI(-05)", true},
    {"CorrectionBeyond30", "kx410v6_3", "CORTI(+31)", false},
    {"CorrectionOneDigit", "KX220Mv02", "CORTI(+7)", true},
    {"CorrectionWrongWidth", "KX220Mv02", "CORTI(+07)", false},
    {"DailyCorrection", "kx410v6_3", "LENTM(-127)", true},
    {"DailyCorrectionBeyond", "kx410v6_3", "LENTM(128)", false},
    {"SummerTimeOn", "KX220Mv03", "TRSUM(01)", true},
    {"SummerTimeBadValue", "KX220Mv03", "TRSUM(02)", false},
    {"MonthDecember", "kx410v8_4", "MOWIN(12)", true},
    {"MonthThirteen", "kx410v8_4", "MOSUM(13)", false},
    {"SpeedUpToTheHighest", "kx410v6_3", "SPEED(05)", true},
    {"SpeedAboveTheHighest", "kx410v6_3", "SPEED(06)", false},
    {"PeriodFifteen", "KX220Mv04", "TAVER(15)", true},
    {"PeriodSeven", "KX220Mv04", "TAVER(07)", false},
    {"CurrentRatio", "kx410v6_3", "FCCUR(0025)", true},
    {"CurrentRatioZero", "kx410v6_3", "FCCUR(0000)", false},
    {"ConstantFiveDigits", "KX220Mv02", "CONST(04000)", true},
    {"ConstantUnpadded", "KX220Mv02", "CONST(4000)", false},
    {"PeakLimitZero", "kx410v8_4", "LIMPK(0000)", true},
    {"RelayEleven", "kx410v6_3", "REL_1(11)", true},
    {"RelayTwelve", "kx410v6_3", "REL_2(12)", false},
    {"IdentifierLatin", "kx410v6_3", "IDPAS(KX 410a)", true},
    {"IdentifierCyrillic", "kx410v6_3", "IDPAS(Счетчик)", false},
    {"PasswordEmpty", "KX220Mv02", "PASSW()", false},
    {"DisplayTextCyrillic", "kx410v6_3", "GROU4(РУ-10 кВ)", true},
    {"DisplayTextTooLong", "kx410v6_3", "GROU4(12345678901234567)", false},
    {"OperatingMode", "KX220Mv03", "CONDI(13)", true},
    {"HiddenFrames", "kx410v6_3", "HIDDE(5,0,0,1)", true},
    {"HiddenFramesMissingGroup", "kx410v6_3", "HIDDE(5,0,0)", false},
    {"ScheduleAllPoints", "KX220Mv02",
     "GRF03(00:00:1)(07:00:2)(23:00:1)(23:00:1)(23:00:1)(23:00:1)(23:00:1)(23:00:1)", true},
    {"ScheduleTooFewPoints", "KX220Mv02", "GRF03(00:00:1)(07:00:2)", false},
    {"SchedulePointHour25", "kx410v6_3", "GRF04(25:00:01)", false},
    {"SchedulePointMinute61", "kx410v6_3", "GRF04(23:61:01)", false},
    {"SchedulePointTariffBeyondFour", "kx410v6_3", "GRF04(06:00:05)", false},
    {"SchedulePointTariffThreeDigits", "KX220Mv03", "GRF04(06:00:001)", false},
    {"SeasonOn31February", "kx410v8_4", "SESON(31-02-01-01-01-01-01-01-01)", false},
    {"SeasonInMonthZero", "kx410v8_4", "SESON(05-00-01-01-01-01-01-01-01)", false},
    {"SeasonScheduleBeyond36", "KX220Mv04", "SESON(01-04-37-01-01-01-01-01-01)", false},
    {"SeasonMissingDayType", "KX220Mv04", "SESON(01-04-01-01-01-01-01-01)", false},
    {"ExceptionalDay31February", "kx410v6_3", "EXDAY(31.02.01)", false},
    {"ExceptionalDayScheduleZero", "kx410v6_3", "EXDAY(25.12.00)", false},
    {"ExceptionalDaySchedule37", "KX220Mv02", "EXDAY(25.12.37)", false},
    {"DisplayModeFourDigits", "KX220Mv03", "INDIC(180)", false},
    {"DisplayModeThreeDigits", "KX220Mv04", "INDIC(179)", true},
    {"ValueNotOfTheShape", "kx410v6_3", "TIME_(noon)", false},
};

INSTANTIATE_TEST_SUITE_P(Shipped, ParameterValue, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Within one session each single-value write takes the next position. A refused write still uses
// up position 2, which keeps 00:00:00, so the third write lands in position 3. A new session
// starts again at position 1.
TEST(MultiValueParameter, SingleWritesFillPositionsInTurnInEachSession) {
    SimulatedMeter meter(loadTable(shippedFolder(), QStringLiteral("kx410v6_3")), 0);
    meter.startSession();
    ASSERT_EQ(meter.write("GRF05(06:30:03)", 0), MeterError::None);
    ASSERT_EQ(meter.write("GRF05(25:00:01)", 0), MeterError::BadValue) << "takes position 2";
    ASSERT_EQ(meter.write("GRF05(22:00:01)", 0), MeterError::None);
    const QList<QByteArray> points = *meter.values("GRF05", 0);
    EXPECT_EQ(points.mid(0, 4),
              (QList<QByteArray>{"06:30:03", "00:00:00", "22:00:01", "00:00:00"}));
    meter.startSession();
    ASSERT_EQ(meter.write("GRF05(01:00:02)", 0), MeterError::None);
    EXPECT_EQ(meter.values("GRF05", 0)->first(), "01:00:02");
    ASSERT_EQ(meter.write("EXDAY(25.12.05)", 0), MeterError::None);
    EXPECT_EQ(meter.values("EXDAY", 0)->first(), "25.12.05");
}

// A one-value write and the first position it must leave behind.
struct PositionCase {
    const char *name;
    const char *type;
    const char *dataSet; // one value of a multi-value parameter
    const char *kept;    // the first position afterwards
};

class OnePosition : public ::testing::TestWithParam<PositionCase> {};

// The schedule point's tariff is kept in the width of the meter's own points. On a one-digit meter
// "03" becomes "3", and on a two-digit meter "3" becomes "03".
TEST_P(OnePosition, IsKeptAsTheMeterSendsIt) {
    const PositionCase &c = GetParam();
    SimulatedMeter meter(loadTable(shippedFolder(), QString::fromLatin1(c.type)), 0);
    meter.startSession();
    const auto request = DataSet::parse(c.dataSet);
    ASSERT_EQ(meter.write(c.dataSet, 0), MeterError::None);
    EXPECT_EQ(meter.values(request->address, 0)->first(), c.kept);
}

// Also covers the all-zero forms that mean an empty day or an unset season program.
const PositionCase kPositions[] = {
    {"TwoDigitTariffOnAOneDigitMeter", "KX220Mv02", "GRF05(06:30:03)", "06:30:3"},
    {"OneDigitTariffOnATwoDigitMeter", "kx410v8_4", "GRF05(06:30:3)", "06:30:03"},
    {"NoTariff", "KX220Mv04", "GRF36(23:00:00)", "23:00:0"},
    {"LeapDay", "kx410v6_3", "EXDAY(29.02.36)", "29.02.36"},
    {"EmptyDay", "KX220Mv03", "EXDAY(00.00.00)", "00.00.00"},
    {"SeasonNotSet", "KX220Mv03", "SESON(00-00-00-00-00-00-00-00-00)",
     "00-00-00-00-00-00-00-00-00"},
    {"SeasonFrom1April", "kx410v6_3", "SESON(01-04-01-01-02-02-02-02-36)",
     "01-04-01-01-02-02-02-02-36"},
};

INSTANTIATE_TEST_SUITE_P(Shipped, OnePosition, ::testing::ValuesIn(kPositions),
                         [](const auto &info) { return std::string(info.param.name); });

// Fills every season position in one session. One write more has no position left and is refused.
TEST(MultiValueParameter, PositionsBeyondTheLastAreRefused) {
    SimulatedMeter meter(loadTable(shippedFolder(), QStringLiteral("kx410v6_3")), 0);
    meter.startSession();
    const qsizetype seasons = meter.values("SESON", 0)->size();
    for (qsizetype i = 0; i < seasons; ++i)
        ASSERT_EQ(meter.write("SESON(01-04-01-01-02-02-02-02-01)", 0), MeterError::None);
    EXPECT_EQ(meter.write("SESON(01-04-01-01-02-02-02-02-01)", 0), MeterError::BadValue);
}

} // namespace

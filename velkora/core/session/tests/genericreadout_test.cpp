// A standard meter's identification and readout, read without a description.
#include "velkora/core/session/genericreadout.h"

#include "meterlink/meterlink.h"

#include <gtest/gtest.h>

namespace {

using namespace genericreadout;

// When `valid` is false the remaining fields are not compared.
struct IdCase {
    const char *name;
    QByteArray message;
    bool valid;
    QString maker;
    int baud;
    QString model;
};

class StandardIdentification : public ::testing::TestWithParam<IdCase> {};

// Whether parsing succeeded must match `valid`; only a parsed identification has its maker, speed
// and model compared.
TEST_P(StandardIdentification, GivesMakerSpeedAndModel) {
    const IdCase &c = GetParam();
    const std::optional<Identification> id = parseIdentification(c.message);
    ASSERT_EQ(id.has_value(), c.valid);
    if (!id)
        return;
    EXPECT_EQ(id->maker, c.maker);
    EXPECT_EQ(id->baud, c.baud);
    EXPECT_EQ(id->model, c.model);
}

// After "/" come three maker letters, then a speed character; the two valid cases both give 9600
// from '5'. In the enhanced case "\2" follows the speed character and is not part of the model. A
// message as short as "/AB" is refused, and so is one with no leading "/".
INSTANTIATE_TEST_SUITE_P(Session, StandardIdentification,
                         ::testing::Values(IdCase{"ModeC9600", "/VKS5iec-standard\r\n", true, "VKS",
                                                  9600, "iec-standard"},
                                           IdCase{"EnhancedMode", "/ISK5\\2MT382-1000\r\n", true,
                                                  "ISK", 9600, "MT382-1000"},
                                           IdCase{"TooShort", "/AB\r\n", false, "", 0, ""},
                                           IdCase{"NoSlash", "VKS5model\r\n", false, "", 0, ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// The first bracket splits at '*' into value and unit, and a second bracket goes to `more`. The
// closing "!" gives no row, so four lines give three rows. serialNumber takes the value of the
// C.1.0 row.
TEST(StandardReadout, RowsSplitValueUnitAndFurtherValues) {
    const QList<ObisRow> rows = parseRows({QStringLiteral("1.8.0(012345.678*kWh)"),
                                           QStringLiteral("1.6.0(02.345*kW)(25-12-01 14:15)"),
                                           QStringLiteral("C.1.0(12345678)"), QStringLiteral("!")});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].code, QStringLiteral("1.8.0"));
    EXPECT_EQ(rows[0].value, QStringLiteral("012345.678"));
    EXPECT_EQ(rows[0].unit, QStringLiteral("kWh"));
    EXPECT_EQ(rows[1].more, QStringList{QStringLiteral("25-12-01 14:15")});
    EXPECT_EQ(serialNumber(rows), QStringLiteral("12345678"));
}

// A readout's lines and whether they must count as OBIS codes.
struct ObisCase {
    const char *name;
    QStringList lines;
    bool obis;
};

class StandardReadoutKind : public ::testing::TestWithParam<ObisCase> {};

// Only a readout of OBIS codes is a standard meter's; a meter type's own addresses are not.
TEST_P(StandardReadoutKind, IsKnownByItsObisCodes) {
    // Judgement is on the parsed rows, so continuation lines and full codes must already be
    // handled by parseRows.
    EXPECT_EQ(isObisReadout(parseRows(GetParam().lines)), GetParam().obis);
}

// The cases that count are a full code with its prefix and "*255", a code with "&01", and a
// bracket-only line that keeps the code before it. Those that do not count are a type's own
// addresses, a single address mixed among OBIS codes, and lines with no data sets.
INSTANTIATE_TEST_SUITE_P(
    Session, StandardReadoutKind,
    ::testing::Values(
        ObisCase{"StandardMeter",
                 {"C.1.0(12345678)", "0.9.1(12:30:00)", "1.8.0(012345.678*kWh)", "F.F(00000000)"},
                 true},
        ObisCase{
            "FullCodeWithBillingPeriod", {"1-0:1.8.0*255(012345.678*kWh)", "1.8.0&01(1)"}, true},
        ObisCase{"ContinuationLineKeepsItsCode", {"1.6.0(02.345*kW)", "(25-12-01 14:15)"}, true},
        ObisCase{"MeterTypeAddresses", {"GROU1(ПС Северная)", "TIME_(12:00:00)"}, false},
        ObisCase{"OneAddressAmongObisCodes", {"1.8.0(1*kWh)", "IDPAS(41000123)"}, false},
        ObisCase{"NoDataSets", {"!", "noise"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The identification is taken from its "/", after noise and an echo of the sign-on, across chunks.
TEST(StandardReadout, IdentificationCaptureSkipsNoiseAndEcho) {
    // The sent sign-on tells the capture which echo to skip. The first chunk carries noise bytes
    // and that echo before the real "/", and the message is completed in the second chunk.
    IdentificationCapture capture;
    capture.frameSent("/?!\r\n");
    capture.received("\x7f\x1c/?!\r\n\x13/VK");
    capture.received("S5iec-standard\r\n");
    EXPECT_EQ(capture.message(), QByteArray("/VKS5iec-standard\r\n"));
    // Once the message is complete, a later line starting with "/" does not replace it.
    capture.received("/XYZ5other\r\n");
    EXPECT_EQ(capture.message(), QByteArray("/VKS5iec-standard\r\n"));
}

} // namespace

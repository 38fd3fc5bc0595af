// The command line of velkora-metersim: what it accepts, and the reason it gives otherwise.
#include "metersim/metersimoptions.h"

#include <gtest/gtest.h>

namespace {

struct OptionsCase {
    const char *name;
    QStringList arguments;
    // An empty error means the arguments must be accepted. Otherwise parsing must fail with
    // exactly this message.
    const char *error; // empty: accepted
};

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, AcceptOrGiveTheReason) {
    QString error;
    // The program name is put in front to stand as the first argument. The test requires that a
    // result comes back exactly when the expected error is empty.
    const auto options = MeterSimOptions::parse(
        QStringList{QStringLiteral("velkora-metersim")} + GetParam().arguments, &error);
    EXPECT_EQ(options.has_value(), *GetParam().error == 0);
    EXPECT_EQ(error.toStdString(), GetParam().error);
}

// The ranges held here are: reaction 0 to 1500, tcp 0 to 65535 (0 accepted), and count 1 to 256.
// For a fleet, PORT + N - 1 must stay below 65536. For example, 65534 with 3 meters reaches 65536
// and is refused, while 4000 with 256 reaches 4255 and passes. --crc conflicts with any --check
// other than crc.
const OptionsCase optionsCases[] = {
    {"Defaults", {}, ""},
    {"Everything",
     {"--type", "DCU4100", "--crc", "--echo", "--pace", "--reaction", "1500", "--fault",
      "nak:2,err:ET0PE:12", "--link", "/tmp/m", "--state", "/tmp/s", "--log", "-", "--clock-now"},
     ""},
    {"ReactionTooLong", {"--reaction", "1501"}, "--reaction takes a number from 0 to 1500"},
    {"ReactionNotANumber", {"--reaction", "fast"}, "--reaction takes a number from 0 to 1500"},
    {"UnknownFault", {"--fault", "melt"}, "unknown or malformed fault: melt"},
    {"UnknownOption", {"--speed", "5"}, "Unknown option 'speed'."},
    {"StrayArgument", {"kx410v6_3"}, "unexpected arguments; see --help"},
    {"NetworkLineSoftParityReplay",
     {"--tcp", "0", "--soft-parity", "--check", "xor", "--replay", "/tmp/t.txt", "--pace-host"},
     ""},
    {"TcpWithDevice",
     {"--tcp", "4059", "--device", "/dev/ttyUSB0"},
     "--tcp takes no --device or --link"},
    {"TcpPortTooHigh", {"--tcp", "65536"}, "--tcp takes a number from 0 to 65535"},
    {"UnknownCheckCode",
     {"--check", "md5"},
     "--check takes sum, crc or xor (and --crc only with crc)"},
    {"CrcAgainstCheck",
     {"--crc", "--check", "xor"},
     "--check takes sum, crc or xor (and --crc only with crc)"},
    {"FleetOnTcp", {"--count", "256", "--tcp", "4000", "--same-id", "--pace"}, ""},
    {"FleetOfNone", {"--count", "0"}, "--count takes a number from 1 to 256"},
    {"FleetTooLarge", {"--count", "257"}, "--count takes a number from 1 to 256"},
    {"FleetOnOneDevice",
     {"--count", "2", "--device", "/dev/ttyUSB0"},
     "--count takes no --device, --link, --state or --replay"},
    {"FleetWithOneStateFile",
     {"--count", "2", "--state", "/tmp/s"},
     "--count takes no --device, --link, --state or --replay"},
    {"FleetBeyondTheLastPort",
     {"--count", "3", "--tcp", "65534"},
     "--tcp PORT with --count N: PORT + N - 1 must stay below 65536"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, Options, ::testing::ValuesIn(optionsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Options, EverythingLandsInTheMeterOptions) {
    QString error;
    // No --pace is given, so pacing must stay off while each given option lands in its field.
    const auto options = MeterSimOptions::parse({"velkora-metersim", "--type", "KX220Mv02", "--crc",
                                                 "--echo", "--reaction", "300", "--idle-timeout",
                                                 "5000", "--device", "/dev/ttyUSB0"},
                                                &error);
    ASSERT_TRUE(options);
    const VirtualMeterOptions &m = options->meter;
    EXPECT_EQ(m.type, QStringLiteral("KX220Mv02"));
    EXPECT_EQ(m.device, QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(m.config.checkCode, iec::CheckCode::Crc);
    EXPECT_TRUE(m.config.echo);
    EXPECT_FALSE(m.config.pacing);
    EXPECT_EQ(m.config.reactionMs, 300);
    EXPECT_EQ(m.config.idleTimeoutMs, 5000);
}

struct CheckCase {
    const char *name;
    QStringList arguments;
    // The check code the parsed meter options must end up with.
    iec::CheckCode code;
};

class CheckCodeChoice : public ::testing::TestWithParam<CheckCase> {};

// The standard meter type speaks the exclusive-or BCC unless told otherwise; the shipped types
// keep the sum BCC.
TEST_P(CheckCodeChoice, FollowsTypeAndOptions) {
    QString error;
    const auto options = MeterSimOptions::parse(
        QStringList{QStringLiteral("velkora-metersim")} + GetParam().arguments, &error);
    ASSERT_TRUE(options) << error.toStdString();
    EXPECT_EQ(options->meter.config.checkCode, GetParam().code);
}

// With no type, the shipped default keeps the sum BCC. iec-standard switches to xor, and --crc
// turns that into CRC. --check xor overrides the default type too.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, CheckCodeChoice,
    ::testing::Values(
        CheckCase{"ShippedTypeSum", {}, iec::CheckCode::Bcc},
        CheckCase{"StandardTypeXor", {"--type", "iec-standard"}, iec::CheckCode::Xor},
        CheckCase{"StandardTypeCrc", {"--type", "iec-standard", "--crc"}, iec::CheckCode::Crc},
        CheckCase{"ShippedTypeXor", {"--check", "xor"}, iec::CheckCode::Xor}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

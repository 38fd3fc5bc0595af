// The stored port settings and the port-name check.
#include "velkora/core/options/portsettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One case of the port-name check: the test's name suffix, the name checked, and whether it must
// be accepted.
struct NameCase {
    const char *name;
    const char *port;
    bool accepted;
};

class PortNameCheck : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortNameCheck, AcceptsNumberedNamesAndExistingDevices) {
    EXPECT_EQ(isPortName(QString::fromUtf8(GetParam().port)), GetParam().accepted);
}

const NameCase kNames[] = {
    {"SerialPort", "ttyS0", true},
    {"UsbAdapter", "ttyUSB12", true},
    {"PseudoTerminal", "/dev/pts/7", true},
    {"ExistingDevice", "/dev/null", true},
    {"NoNumber", "printer", false},
    {"MissingDevicePath", "/dev/velkora-none", false},
    {"Folder", "/dev", false},
    {"Empty", "", false},
    {"NetworkLine", "tcp://127.0.0.1:4059", true},
    {"NetworkLineByName", "TCP://converter.local:10001", true},
    {"NetworkLineWithoutPort", "tcp://127.0.0.1", false},
    {"NetworkLineBadPort", "tcp://127.0.0.1:70000", false},
};
// Each case's name becomes the test's suffix, for example
// Names/PortNameCheck.AcceptsNumberedNamesAndExistingDevices/SerialPort.
INSTANTIATE_TEST_SUITE_P(Names, PortNameCheck, ::testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PortSettings, DefaultsAndRoundTrip) {
    QTemporaryDir folder;
    // A fresh temporary folder gives an empty store, so load must produce the struct's defaults.
    SettingsStore store(folder.path());
    const PortSettings empty = PortSettings::load(store);
    EXPECT_EQ(empty.port, -1);
    EXPECT_EQ(empty.baudRate, 0);
    EXPECT_TRUE(empty.device.isEmpty());

    PortSettings chosen;
    chosen.port = 2;
    chosen.baudRate = 8;
    chosen.device = QStringLiteral("/dev/pts/4");
    ASSERT_TRUE(chosen.save(store));
    const PortSettings read = PortSettings::load(store);
    EXPECT_EQ(read.port, 2);
    EXPECT_EQ(read.baudRate, 8);
    EXPECT_EQ(read.device, QStringLiteral("/dev/pts/4"));
    // Reads the raw stored text under the section's full name, so the stored layout is checked,
    // not only the round trip.
    EXPECT_EQ(store.text(QStringLiteral("Velkora\\Options\\Port"), u"BaudRate"),
              QStringLiteral("8"));
}

TEST(PortSettings, LineTimingDefaultsRoundTripAndBadValues) {
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    const PortSettings empty = PortSettings::load(store);
    EXPECT_EQ(empty.timing, LineTiming());
    EXPECT_FALSE(empty.softParity);

    PortSettings optical;
    optical.timing = LineTiming::opticalHead();
    optical.softParity = true;
    ASSERT_TRUE(optical.save(store));
    const PortSettings read = PortSettings::load(store);
    EXPECT_EQ(read.timing, LineTiming::opticalHead());
    EXPECT_TRUE(read.softParity);

    // A pause that is no number, or out of range, reads as its default; the others stay.
    const QString port = QStringLiteral("Velkora\\Options\\Port");
    // "x" fails toInt; "-5" and "999999" fail LineTiming::inRange. Each gives LineTiming's default
    // (100, 35 and 20 as expected below), while SpeedDelayMs keeps the value saved from
    // opticalHead.
    store.setValue(port, QStringLiteral("LeadMs"), QStringLiteral("x"));
    store.setValue(port, QStringLiteral("TrailMs"), QStringLiteral("-5"));
    store.setValue(port, QStringLiteral("ReactionMs"), QStringLiteral("999999"));
    const PortSettings bad = PortSettings::load(store);
    EXPECT_EQ(bad.timing.leadMs, 100);
    EXPECT_EQ(bad.timing.trailMs, 35);
    EXPECT_EQ(bad.timing.reactionMs, 20);
    EXPECT_EQ(bad.timing.speedChangeDelayMs, 0);
}

} // namespace

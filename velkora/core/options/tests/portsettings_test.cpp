// The stored port settings and the port-name check.
#include "velkora/core/options/portsettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
};
INSTANTIATE_TEST_SUITE_P(Names, PortNameCheck, ::testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PortSettings, DefaultsAndRoundTrip) {
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    const PortSettings empty = PortSettings::load(store);
    EXPECT_EQ(empty.port, -1);
    EXPECT_EQ(empty.baudRate, 0);
    EXPECT_TRUE(empty.device.isEmpty());

    const PortSettings chosen{2, 8, QStringLiteral("/dev/pts/4")};
    ASSERT_TRUE(chosen.save(store));
    const PortSettings read = PortSettings::load(store);
    EXPECT_EQ(read.port, 2);
    EXPECT_EQ(read.baudRate, 8);
    EXPECT_EQ(read.device, QStringLiteral("/dev/pts/4"));
    EXPECT_EQ(store.text(QStringLiteral("Velkora\\Options\\Port"), u"BaudRate"),
              QStringLiteral("8"));
}

} // namespace

// The real meterlink.so against the virtual meter beyond the serial cable: a network line, the
// software parity on both ends, and the standard meter type with its exclusive-or BCC.
#include "linkhost.h"

#include "metersim/virtualmeter.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Each test starts a VirtualMeter and opens the driver on the device it serves; TearDown destroys
// the driver's port before stopping the meter.
class Dialects : public ::testing::Test {
protected:
    // Starts the meter and opens the driver on it; the device the meter serves.
    QString start(VirtualMeterOptions options) {
        mMeter = std::make_unique<VirtualMeter>(std::move(options));
        const QString device = mMeter->start();
        EXPECT_FALSE(device.isEmpty()) << mMeter->error().toStdString();
        EXPECT_TRUE(linkhost::open(device.toLocal8Bit()));
        return device;
    }
    void TearDown() override {
        PortDestroy();
        if (mMeter)
            mMeter->stop();
    }
    const HostEvent *readout() {
        // Clearing earlier events makes waitForEnd report this readout's end and not an older one.
        linkhost::events().clear();
        EXPECT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
        return linkhost::waitForEnd();
    }

    std::unique_ptr<VirtualMeter> mMeter;
};

TEST_F(Dialects, ReadoutAndListReadOverTcp) {
    VirtualMeterOptions options;
    options.tcpPort = 0;
    const QString device = start(options);
    ASSERT_TRUE(device.startsWith(QStringLiteral("tcp://127.0.0.1:")));
    const HostEvent *end = readout();
    ASSERT_TRUE(end);
    ASSERT_EQ(end->code, EvFinished);
    EXPECT_TRUE(end->first.contains(QStringLiteral("IDPAS(41000123)")));
    // The connection stays for the next exchange.
    linkhost::events().clear();
    const QStringList requests{QStringLiteral("SNUMB()"), QStringLiteral("MODEL()")};
    // The second exchange runs on the port opened for the readout, and the answers come back in
    // request order.
    ASSERT_EQ(SendAutoReadSomeData(&requests, "", ""), MlTrue32);
    end = linkhost::waitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->first,
              (QStringList{QStringLiteral("SNUMB(0123456)"), QStringLiteral("MODEL(3)")}));
}

TEST_F(Dialects, LostConnectionIsALineError) {
    VirtualMeterOptions options;
    options.tcpPort = 0;
    QString error;
    // The fault plan keeps the exchange waiting for the identification, so stopping the meter
    // lands in the middle of a request.
    options.config.faults = *FaultPlan::parse(QStringLiteral("silent:0"), &error);
    start(options);
    linkhost::events().clear();
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    // The converter goes away while the identification is awaited.
    mMeter->stop();
    // Losing the connection must end as a receive error carrying LeIoError, and not as no answer.
    const HostEvent *end = linkhost::waitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, EvReceiveError);
    EXPECT_EQ(end->value, LeIoError);
}

struct RefusedCase {
    const char *name;
    const char *device;
    int code;
};

class NetworkLineRefused : public ::testing::TestWithParam<RefusedCase> {};

// No meter is started here: SetPortOpen itself succeeds, the reason comes as the errno in the
// EvPortOpened event, and a readout afterwards is refused with 0.
TEST_P(NetworkLineRefused, OpenResultCarriesTheReason) {
    ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
    linkhost::events().clear();
    EXPECT_EQ(SetPortOpen(GetParam().device), MlTrue16);
    ASSERT_FALSE(linkhost::events().empty());
    EXPECT_EQ(linkhost::events().back().code, EvPortOpened);
    EXPECT_EQ(linkhost::events().back().value, GetParam().code);
    EXPECT_EQ(SendAutoDataReadOut("", MlTrue16), 0);
    PortDestroy();
}

// Nothing listens on loopback port 1; a device without a port number is invalid; names under the
// reserved .invalid domain never resolve, which the driver reports as EHOSTUNREACH.
INSTANTIATE_TEST_SUITE_P(
    Tcp, NetworkLineRefused,
    ::testing::Values(RefusedCase{"NobodyListens", "tcp://127.0.0.1:1", ECONNREFUSED},
                      RefusedCase{"NoPortNumber", "tcp://127.0.0.1", EINVAL},
                      RefusedCase{"NameDoesNotResolve", "tcp://velkora-meter.invalid:4059",
                                  EHOSTUNREACH}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Dialects, SoftwareParityOnBothEndsReads) {
    VirtualMeterOptions options;
    options.softParity = true;
    start(options);
    // The driver adds and strips parity just as the meter does, so no byte is counted as a parity
    // error.
    ASSERT_EQ(SetSoftwareParity(MlTrue16), MlTrue32);
    const HostEvent *end = readout();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, EvFinished);
    EXPECT_EQ(PortParityErrors(), 0);
}

// Without parity on the driver's side, every byte the meter sends has bit 7 set where the driver
// expects plain 7-bit text.
TEST_F(Dialects, SoftwareParityOnTheMeterOnlyIsNoIdentification) {
    VirtualMeterOptions options;
    options.softParity = true;
    start(options);
    SetTimerInterval(300);
    const HostEvent *end = readout();
    ASSERT_TRUE(end);
    // '/' goes as 0xAF: the driver never sees the identification.
    EXPECT_EQ(end->code, EvNoAnswer);
}

TEST_F(Dialects, StandardMeterSpeaksXorBcc) {
    VirtualMeterOptions options;
    options.type = QStringLiteral("iec-standard");
    // The meter is switched to the exclusive-or BCC, and the driver must be switched to match
    // before it can read.
    options.config.checkCode = iec::CheckCode::Xor;
    start(options);
    ASSERT_EQ(SetCheckCodeKind(CcXorBcc), CcXorBcc);
    const HostEvent *end = readout();
    ASSERT_TRUE(end);
    ASSERT_EQ(end->code, EvFinished);
    EXPECT_TRUE(end->first.contains(QStringLiteral("1.8.0(012345.678*kWh)")));
    EXPECT_TRUE(end->first.contains(QStringLiteral("1.6.0(02.345*kW)(25-12-01 14:15)")));
    // The sum BCC of the shipped types does not take its readout.
    linkhost::events().clear();
    // The driver goes back to the sum BCC, so the same readout's check codes no longer agree.
    SetCheckCodeKind(CcSumBcc);
    end = readout();
    ASSERT_TRUE(end);
    // With the wrong BCC kind the readout ends in a protocol error and not in no answer.
    EXPECT_EQ(end->code, EvProtocolError);
    EXPECT_EQ(end->value, 30);
}

} // namespace

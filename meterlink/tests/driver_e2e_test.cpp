// The real meterlink.so, bound to this test program as its host (the program exports
// DDEDataProc), talking over a pseudo-terminal to a scripted meter.
#include "meterlink/iecframe.h"
#include "meterlink/meterlink.h"
#include "ptypeer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One callback from the driver, with both string lists copied so they outlive the call.
struct HostEvent {
    int code;
    int value;
    QByteArray text;
    QStringList first;
    QStringList second;
};

// Global because the driver calls the free function DDEDataProc, which has no test object to
// reach.
std::vector<HostEvent> gEvents;
// When non-empty, replaces the text of a password-request event.
QByteArray gPasswordReply;

// Event codes that end a session; waitForFinalEvent stops at the first of them.
bool isFinal(int code) {
    return code == EvFinished || code == EvCollectorDone || code == EvRawAnswer ||
           code == EvReceiveError || code == EvNoAnswer || code == EvProtocolError;
}

// Frames sent and chunks received are left out, since their count depends on how the bytes are
// split.
std::vector<int> codesWithout100And110() {
    std::vector<int> codes;
    for (const HostEvent &e : gEvents)
        if (e.code != EvFrameSent && e.code != EvChunkReceived)
            codes.push_back(e.code);
    return codes;
}

// Runs the event loop until a final event arrives; generous bound, never a timing assertion.
bool waitForFinalEvent() {
    QElapsedTimer elapsed;
    elapsed.start();
    // Each pass spins a nested event loop for 10 ms so the driver's timers and socket notifiers
    // run; the 20 s bound only stops a hung test.
    while (elapsed.elapsed() < 20000) {
        for (const HostEvent &e : gEvents)
            if (isFinal(e.code))
                return true;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

QByteArray bcc(const QByteArray &frame) {
    return iec::withCheck(frame, iec::CheckCode::Bcc);
}

class DriverEndToEnd : public ::testing::Test {
protected:
    // The port-opened event (190) with value 0 must arrive before SetPortOpen returns. It is then
    // cleared so each test sees only its own events.
    void SetUp() override {
        gEvents.clear();
        ASSERT_FALSE(mPeer.devicePath().isEmpty());
        ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
        // Fast turn-around: the meter of this test answers at once.
        SetReactionInterval(1);
        ASSERT_EQ(SetPortOpen(mPeer.devicePath().toLocal8Bit()), MlTrue16);
        ASSERT_FALSE(gEvents.empty());
        EXPECT_EQ(gEvents.front().code, EvPortOpened);
        EXPECT_EQ(gEvents.front().value, 0);
        gEvents.clear();
    }
    void TearDown() override { PortDestroy(); }

    PtyPeer mPeer;
};

TEST_F(DriverEndToEnd, Readout) {
    // Each script entry pairs the request the meter expects with the answer it sends back.
    mPeer.script({
        {"/?!\r\n", "/KXM5kx410v6_3\r\n"},
        {QByteArray("\x06"
                    "050\r\n"),
         bcc("\x02"
             "ET0PE(000123.45)\r\n(000100.00)\r\nTIME_(12:30:00)\r\n!\r\n\x03")},
    });
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitForFinalEvent());
    EXPECT_TRUE(mPeer.scriptDone());
    // done.first holds the data lines split at CR LF; text keeps them with CR LF but without the
    // closing '!' line.
    EXPECT_EQ(codesWithout100And110(), (std::vector<int>{140, 300, 300, 410}));
    const HostEvent &done = gEvents.back();
    EXPECT_EQ(done.first, (QStringList{"ET0PE(000123.45)", "(000100.00)", "TIME_(12:30:00)"}));
    EXPECT_EQ(done.text, "ET0PE(000123.45)\r\n(000100.00)\r\nTIME_(12:30:00)\r\n");
}

TEST_F(DriverEndToEnd, ListReadWithPassword) {
    mPeer.script({
        {"/?4711!\r\n", "/KXM5kx410v6_3\r\n"},
        {QByteArray("\x06"
                    "051\r\n"),
         bcc("\x01P0\x02(00000001)\x03")},
        {bcc("\x01P1\x02(777)\x03"), "\x06"},
        {bcc("\x01R1\x02TIME_()\x03"), bcc("\x02TIME_(12:30:00)\x03")},
        {bcc("\x01R1\x02"
             "ABCDE()\x03"),
         bcc("\x02(ERR12)\x03")},
        {bcc("\x01"
             "B0\x03"),
         {}},
    });
    const QStringList requests{"TIME_()", "ABCDE()"};
    // "4711" must appear in the sign-on and "777" in the P1 password frame; the break B0 gets no
    // answer.
    ASSERT_EQ(SendAutoReadSomeData(&requests, "4711", "777"), MlTrue32);
    ASSERT_TRUE(waitForFinalEvent());
    EXPECT_TRUE(mPeer.scriptDone()) << mPeer.unmatched().toStdString();
    EXPECT_EQ(codesWithout100And110(), (std::vector<int>{140, 300, 300, 300, 410}));
    const HostEvent &done = gEvents.back();
    EXPECT_EQ(done.first, QStringList{"TIME_(12:30:00)"});
    // A request that the meter answers with an error lands in the second list, joined to the error
    // text by "~~~".
    EXPECT_EQ(done.second, QStringList{"ABCDE()~~~(ERR12"});
}

// Bytes left in the queue while no host read, and line noise in front of the identification: the
// identification is still found at its '/', and the noise is shown in the monitor.
TEST_F(DriverEndToEnd, NoiseBeforeTheIdentification) {
    // Two bytes are pushed into the terminal while the port is closed, so they wait in the queue
    // until the next open.
    ASSERT_EQ(SetPortClose(), MlTrue16);
    ASSERT_TRUE(mPeer.send("\x03\x41"));
    ASSERT_EQ(SetPortOpen(mPeer.devicePath().toLocal8Bit()), MlTrue16);
    mPeer.script({
        {"/?!\r\n", "\x7f\x03/KXM5kx410v6_3\r\n"},
        {QByteArray("\x06"
                    "050\r\n"),
         bcc("\x02TIME_(12:30:00)\r\n!\r\n\x03")},
    });
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitForFinalEvent());
    // Events were not cleared after the reopen, so its port-opened event 190 leads the list.
    EXPECT_EQ(codesWithout100And110(), (std::vector<int>{190, 140, 300, 300, 410}));
    EXPECT_EQ(gEvents.back().first, QStringList{"TIME_(12:30:00)"});
    QByteArray received;
    for (const HostEvent &e : gEvents)
        if (e.code == EvChunkReceived)
            received += e.text;
    // The chunks start with the scripted noise, so the two bytes queued while the port was closed
    // are not among them.
    EXPECT_TRUE(received.startsWith("\x7f\x03/KXM5")) << received.toStdString();
}

// A pseudo-terminal left raw with CLOCAL and IGNPAR by another program refuses 7 data bits with
// even parity: the port opens all the same, the host can learn what was refused, and the meter
// behind it is read.
TEST_F(DriverEndToEnd, PortLeftRawWithClocalOpensAndReportsRefusedSettings) {
    ASSERT_EQ(SetPortClose(), MlTrue16);
    ASSERT_TRUE(mPeer.leaveRawWithClocal());
    gEvents.clear();
    ASSERT_EQ(SetPortOpen(mPeer.devicePath().toLocal8Bit()), MlTrue16);
    // Only the port-opened event arrives, with value 0: the refused framing does not fail the
    // open.
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].code, EvPortOpened);
    EXPECT_EQ(gEvents[0].value, 0);
    const int refused = PortRefusedSettings();
    // Data bits and parity are reported refused; speed and stop bits are not.
    EXPECT_EQ(refused & (RsDataBits | RsParity), RsDataBits | RsParity);
    EXPECT_EQ(refused & (RsSpeed | RsStopBits), 0);
    gEvents.clear();
    mPeer.script({
        {"/?!\r\n", "/KXM5kx410v6_3\r\n"},
        {QByteArray("\x06"
                    "050\r\n"),
         bcc("\x02TIME_(12:30:00)\r\n!\r\n\x03")},
    });
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitForFinalEvent());
    EXPECT_EQ(codesWithout100And110(), (std::vector<int>{140, 300, 300, 410}));
}

TEST_F(DriverEndToEnd, SilentMeterEndsWithNoAnswer) {
    // A short timer lets the silent meter end the session quickly, with 520 as the only event.
    ASSERT_EQ(SetTimerInterval(300), MlTrue16);
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    ASSERT_TRUE(waitForFinalEvent());
    EXPECT_EQ(codesWithout100And110(), std::vector<int>{520});
}

TEST(DriverExports, RefuseWithoutDriverObject) {
    PortDestroy();
    EXPECT_EQ(PortDestroy(), 0);
    EXPECT_EQ(SendBreak(), 0);
    // Each export answers 0 without a driver object; SendModemCommand answers -3.
    EXPECT_EQ(SetStartBaudRate(1), 0);
    EXPECT_EQ(SendModemCommand("AT", 0, 0), -3);
    const QStringList none;
    ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
    EXPECT_EQ(SendAutoReadSomeData(&none, "", ""), 0);
    EXPECT_EQ(SendAutoReadSomeData(nullptr, "", ""), 0);
    // 10 lies outside the speed indices 0..9, and the call returns 0 even with a driver object.
    EXPECT_EQ(SetStartBaudRate(10), 0);
    EXPECT_EQ(SetRTSControl(0), 0);
    EXPECT_EQ(SetRTSControl(MlTrue16), 1);
    EXPECT_EQ(SetModemMode(7), 7);
    EXPECT_EQ(PortDestroy(), MlTrue32);
}

// A missing device still makes SetPortOpen return true. The failure travels as a non-zero value of
// the port-opened event, and nothing counts as refused.
TEST(DriverExports, OpeningAMissingDeviceSucceedsAndReports190) {
    gEvents.clear();
    ASSERT_EQ(PortCreate("VELKORA.exe"), MlTrue16);
    EXPECT_EQ(SetPortOpen("/dev/velkora-no-such-device"), MlTrue16);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].code, EvPortOpened);
    EXPECT_NE(gEvents[0].value, 0);
    EXPECT_EQ(PortRefusedSettings(), 0);
    PortDestroy();
}

} // namespace

// Host callback that the driver finds in this program. text is passed by reference so a reply can
// be written back.
METERLINK_HOST_EXPORT void DDEDataProc(std::int32_t code, std::int32_t value, QByteArray &text,
                                       QStringList *first, QStringList *second) {
    gEvents.push_back(
        {code, value, text, first ? *first : QStringList(), second ? *second : QStringList()});
    if (code == EvAskPassword && !gPasswordReply.isEmpty())
        text = gPasswordReply;
}

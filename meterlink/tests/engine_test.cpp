// Frames, check codes, port settings and single rules of the session engine.
#include "enginerig.h"

#include "meterlink/speedtable.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- check codes

struct FrameCase {
    const char *name;
    QByteArray frame;
    iec::CheckCode code;
    QByteArray hex;
};

const std::vector<FrameCase> kFrames = {
    {"ReadTimeBcc", "\x01R1\x02TIME_()\x03", iec::CheckCode::Bcc,
     "01 52 31 02 54 49 4d 45 5f 28 29 03 67"},
    {"ReadTimeCrc", "\x01R1\x02TIME_()\x03", iec::CheckCode::Crc,
     "01 52 31 02 54 49 4d 45 5f 28 29 03 11 77"},
    {"BreakBcc",
     "\x01"
     "B0\x03",
     iec::CheckCode::Bcc, "01 42 30 03 75"},
    {"BreakCrc",
     "\x01"
     "B0\x03",
     iec::CheckCode::Crc, "01 42 30 03 74 15"},
    {"NoSohOrStxChecksZero", "/?!\r\n", iec::CheckCode::Crc, "2f 3f 21 0d 0a 00 00"},
    {"LoneStxAtEndCoversFromSecondByte", "AB\x02", iec::CheckCode::Bcc, "41 42 02 44"},
    // A sum, not an exclusive-or: 0x80 + 0x80 wraps to 0.
    {"BccIsASumModulo256", "\x02\x80\x80", iec::CheckCode::Bcc, "02 80 80 00"},
};

void PrintTo(const FrameCase &c, std::ostream *os) {
    *os << c.name;
}

class FrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTest, CheckBytes) {
    const QByteArray framed = iec::withCheck(GetParam().frame, GetParam().code);
    EXPECT_EQ(framed.toHex(' '), GetParam().hex);
    // A received frame carrying the same check is accepted; one bit off is not.
    if (GetParam().frame.startsWith('\x01') || GetParam().frame.startsWith('\x02')) {
        EXPECT_TRUE(iec::incomingCheckOk(framed, GetParam().code));
        QByteArray bad = framed;
        bad[bad.size() - 1] = char(bad.back() ^ 1);
        EXPECT_FALSE(iec::incomingCheckOk(bad, GetParam().code));
    }
}

INSTANTIATE_TEST_SUITE_P(Iec, FrameTest, ::testing::ValuesIn(kFrames),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Crc16Arc, CheckValue) {
    EXPECT_EQ(iec::crc16Arc("123456789"), 0xBB3D);
}

// ---------------------------------------------------------------- port settings

TEST(PortSettings, OutOfRangeValuesFallBackAndBadIndexesAreRefused) {
    EngineRig r;
    EXPECT_FALSE(r.engine.setStartBaudRate(10));
    EXPECT_EQ(r.port.baud, 300);
    EXPECT_EQ(r.engine.startSpeed(), 0);
    EXPECT_TRUE(r.engine.setStartBaudRate(9));
    EXPECT_EQ(r.port.baud, 115200);
    EXPECT_TRUE(r.engine.setStartBaudRate(8));
    EXPECT_EQ(r.port.baud, 57600);
    EXPECT_FALSE(r.engine.setPortBaudRate(-1));

    EXPECT_TRUE(r.engine.setParity(7));
    EXPECT_EQ(r.port.parity, LinkPort::Parity::Even);
    EXPECT_TRUE(r.engine.setParity(0));
    EXPECT_EQ(r.port.parity, LinkPort::Parity::None);
    EXPECT_TRUE(r.engine.setDataBits(9));
    EXPECT_EQ(r.port.dataBits, 7);
    EXPECT_TRUE(r.engine.setDataBits(8));
    EXPECT_EQ(r.port.dataBits, 8);
    EXPECT_TRUE(r.engine.setStopBits(5));
    EXPECT_EQ(r.port.stopBits, LinkPort::StopBits::One);
    EXPECT_FALSE(r.engine.setReactionInterval(-1));
    EXPECT_FALSE(r.engine.setTimerInterval(0));
}

TEST(PortSettings, SettingsAreRefusedWhileASessionRuns) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startReadout("", true));
    EXPECT_FALSE(r.engine.setPortBaudRate(3));
    EXPECT_FALSE(r.engine.setDataBits(8));
    EXPECT_FALSE(r.engine.setParity(0));
    EXPECT_FALSE(r.engine.setStopBits(2));
    EXPECT_FALSE(r.engine.openPort(QStringLiteral("/dev/other")));
}

TEST(PortSettings, FailedOpenIsReportedAs190AndLeavesTheLinesAlone) {
    EngineRig r;
    r.port.openResult = 2;
    r.port.dtr = false;
    EXPECT_TRUE(r.engine.openPort(QStringLiteral("/dev/none")));
    EXPECT_EQ(r.log, std::vector<std::string>{"E190 2"});
    EXPECT_FALSE(r.port.dtr);
}

TEST(PortSettings, SuccessfulOpenRaisesDtrAndSetsRtsIdle) {
    EngineRig r;
    r.engine.setRtsControl(false);
    r.port.dtr = false;
    EXPECT_TRUE(r.engine.openPort(QStringLiteral("/dev/x")));
    EXPECT_EQ(r.log, std::vector<std::string>{"E190 0"});
    EXPECT_TRUE(r.port.dtr);
    EXPECT_TRUE(r.port.rts);
}

// Bytes left in the input queue by an earlier session are no answer: discarded when the port
// opens and again before every sign-on, so the identification is read whole.
TEST(StaleInput, IsDiscardedOnOpenAndBeforeEverySignOn) {
    EngineRig r;
    r.port.leaveInQueue("\x03\x41");
    ASSERT_TRUE(r.engine.openPort(QStringLiteral("/dev/x")));
    EXPECT_EQ(r.port.waiting(), 0);

    r.port.leaveInQueue("!\r\n\x03\x41");
    ASSERT_TRUE(r.engine.startReadout("", true));
    EXPECT_EQ(r.port.waiting(), 0);
    r.meter("/ABC5XYZ\r\n");
    EXPECT_EQ(r.log, (std::vector<std::string>{"E190 0", "> /?!<CR><LF>", "E140 0 \"XYZ\"",
                                               "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5"}));

    // A quick read frame is a sign-on too.
    r.port.leaveInQueue("\x15");
    const int before = r.port.discards;
    ASSERT_TRUE(r.engine.sendCommand("/?!\x01R1\x02TIME_()\x03", true));
    EXPECT_EQ(r.port.discards, before + 1);
    EXPECT_EQ(r.port.waiting(), 0);
}

// With RTS control off the converter is told to listen by RTS on: it is off only while the bytes
// of a frame go out.
TEST(RtsControl, PolarityFollowsTheFlag) {
    for (bool control : {true, false}) {
        EngineRig r;
        r.engine.setRtsControl(control);
        ASSERT_TRUE(r.engine.sendRequest(""));
        for (bool level : r.port.rtsDuringBytes)
            EXPECT_EQ(level, control);
        EXPECT_EQ(r.port.rts, !control);
    }
}

// ---------------------------------------------------------------- refusals and failures

TEST(Refusals, EmptyListsAndUnencodableRequestsSendNothing) {
    EngineRig r;
    EXPECT_FALSE(r.engine.startListRead({}, "", ""));
    EXPECT_FALSE(r.engine.startListWrite({}, "", "", false, true));
    EXPECT_FALSE(r.engine.startCollectorWrite({}, true));
    EXPECT_FALSE(r.engine.startListRead({QStringLiteral("A(\u4e2d)")}, "", ""));
    EXPECT_TRUE(r.port.frames.empty());
    EXPECT_EQ(r.engine.mode(), SessionEngine::Mode::Idle);
}

TEST(Refusals, SingleListFramesNeedASession) {
    EngineRig r;
    EXPECT_FALSE(r.engine.sendReadCommand("TIME_()"));
    EXPECT_FALSE(r.engine.sendWriteCommand("TIME_(1)"));
    EXPECT_FALSE(r.engine.sendPassword("1"));
    EXPECT_TRUE(r.port.frames.empty());
}

TEST(Refusals, UnwrittenSignOnLeavesTheEngineIdle) {
    EngineRig r;
    r.port.failWritesAfter = 2;
    EXPECT_FALSE(r.engine.startReadout("", true));
    EXPECT_EQ(r.engine.mode(), SessionEngine::Mode::Idle);
    EXPECT_TRUE(r.engine.isIdle());
    EXPECT_FALSE(r.port.rts); // back to listening
    // The two bytes that left are on the line; no event claims a frame was sent.
    EXPECT_EQ(r.log, std::vector<std::string>{"> /?"});
}

// A frame the sequence itself cannot write must not leave the exchange open for ever.
TEST(Refusals, WriteFailureInsideASequenceEndsWithNoAnswer) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startListRead({"TIME_()"}, "", ""));
    r.meter("/ABC5XYZ\r\n");
    r.port.failWritesAfter = 0;
    r.meter(r.checked(QByteArray("\x01P0\x02(1)\x03")));
    r.log.clear();
    r.advance(3000);
    EXPECT_EQ(r.log, (std::vector<std::string>{"BAUD 300", "E520 0"}));
    EXPECT_EQ(r.engine.mode(), SessionEngine::Mode::Idle);
}

TEST(Refusals, OptionSelectWithIndexAbove9) {
    EngineRig r;
    EXPECT_FALSE(r.engine.sendOptionSelect(SessionEngine::FrameKind::ReadoutSelect, 10, true));
    EXPECT_TRUE(r.port.frames.empty());
}

// ---------------------------------------------------------------- monitor and timing

TEST(Monitor, EveryFrameAndChunkIsMirrored) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startReadout("", true));
    r.meter(QByteArray("/ABC5X\0Z\r\n", 10));
    ASSERT_EQ(r.monitor.size(), 3u);
    EXPECT_EQ(r.monitor[0], "E100 0 \"/?!<CR><LF>\"");
    EXPECT_EQ(r.monitor[1], "E110 0 \"/ABC5X<DC3>Z<CR><LF>\"");
    EXPECT_EQ(r.monitor[2], "E100 0 \"<ACK>050<CR><LF>\"");
}

// Noise in front of the identification reaches the monitor as received, but not the answer.
TEST(Monitor, NoiseBeforeTheIdentificationIsShownAsReceived) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startReadout("", true));
    r.meter("\x03\x41/ABC5XYZ\r\n");
    ASSERT_EQ(r.monitor.size(), 3u);
    EXPECT_EQ(r.monitor[1], "E110 0 \"<ETX>A/ABC5XYZ<CR><LF>\"");
    ASSERT_GE(r.log.size(), 2u);
    EXPECT_EQ(r.log[1], "E140 0 \"XYZ\"");
}

TEST(Monitor, ModemForwardingKeepsNulBytes) {
    EngineRig r;
    r.engine.setModemMode(true);
    r.meter(QByteArray("R\0NG", 4));
    EXPECT_EQ(r.monitor, (std::vector<std::string>{"E105 0 \"R<NUL>NG\"", "E110 0 \"R<NUL>NG\""}));
}

TEST(Timing, ReplyWaitsForTheReactionIntervalAndFramesForTheConverter) {
    EngineRig r;
    ASSERT_TRUE(r.engine.setReactionInterval(200));
    ASSERT_TRUE(r.engine.startReadout("", true));
    const qint64 received = r.clock.now();
    r.meter("/ABC5XYZ\r\n");
    // The select leaves after the reaction interval, then 100 ms of RTS lead and 35 ms of tail.
    EXPECT_EQ(r.clock.now(), received + 200 + 100 + 35);
}

} // namespace

// Lines beyond the serial cable: the exclusive-or BCC, the timing settings around frames and the
// speed change, and the software parity (7E1 made by the driver over an 8N1 line).
#include "enginerig.h"

#include "meterlink/meterlink.h"
#include "meterlink/softparityport.h"

#include <gtest/gtest.h>

namespace {

// Wraps a body as a data block between STX and ETX; withCheck adds the check byte after it.
QByteArray stx(const QByteArray &body) {
    return QByteArray(1, iec::STX) + body + iec::ETX;
}

// ---------------------------------------------------------------- exclusive-or BCC

struct XorCase {
    const char *name;
    QByteArray frame;
    QByteArray hex;
};

// The last hex byte is the exclusive-or of every byte after the leading SOH or STX, up to and
// including ETX, with an inner STX included: for Break, 0x42 ^ 0x30 ^ 0x03 = 0x71.
const XorCase kXorFrames[] = {
    {"Break",
     "\x01"
     "B0\x03",
     "01 42 30 03 71"},
    {"ReadTime", "\x01R1\x02TIME_()\x03", "01 52 31 02 54 49 4d 45 5f 28 29 03 29"},
    // An exclusive-or, not a sum: equal bytes cancel out.
    {"EqualBytesCancel", "\x02\x41\x41\x03", "02 41 41 03 03"},
};

// Names each parameter by its case in gtest output.
void PrintTo(const XorCase &c, std::ostream *os) {
    *os << c.name;
}

class XorFrame : public ::testing::TestWithParam<XorCase> {};

// Checks both directions: the computed check byte, and the acceptance of the framed result.
TEST_P(XorFrame, CheckByte) {
    const QByteArray framed = iec::withCheck(GetParam().frame, iec::CheckCode::Xor);
    EXPECT_EQ(framed.toHex(' '), GetParam().hex);
    EXPECT_TRUE(iec::incomingCheckOk(framed, iec::CheckCode::Xor));
}

INSTANTIATE_TEST_SUITE_P(Iec, XorFrame, ::testing::ValuesIn(kXorFrames),
                         [](const auto &info) { return std::string(info.param.name); });

struct CodeCase {
    const char *name;
    iec::CheckCode code;
};

class FlippedBit : public ::testing::TestWithParam<CodeCase> {};

// Any one bit of the 7-bit characters flipped on the line, anywhere in the covered bytes or the
// check bytes, is caught.
TEST_P(FlippedBit, IsCaughtEverywhere) {
    const QByteArray framed =
        iec::withCheck(stx("1.8.0(001234.567*kWh)\r\n!\r\n"), GetParam().code);
    // Starts at 1 because the check does not cover the leading STX; only bits 0..6 are flipped, as
    // the characters are 7-bit.
    for (qsizetype at = 1; at < framed.size(); ++at) {
        for (int bit = 0; bit < 7; ++bit) {
            QByteArray bad = framed;
            bad[at] = char(bad[at] ^ (1 << bit));
            EXPECT_FALSE(iec::incomingCheckOk(bad, GetParam().code))
                << "byte " << at << " bit " << bit;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Iec, FlippedBit,
                         ::testing::Values(CodeCase{"SumBcc", iec::CheckCode::Bcc},
                                           CodeCase{"Crc", iec::CheckCode::Crc},
                                           CodeCase{"XorBcc", iec::CheckCode::Xor}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XorBcc, ReadoutAcceptedAndAFlippedBitEndsWith30) {
    EngineRig rig;
    rig.engine.setCheckCodeKind(iec::CheckCode::Xor);
    const QByteArray block = iec::withCheck(stx("1.8.0(1.5*kWh)\r\n!\r\n"), iec::CheckCode::Xor);
    ASSERT_TRUE(rig.engine.startReadout("", true));
    rig.meter("/ABC5XYZ\r\n");
    rig.meter(block);
    EXPECT_EQ(rig.log.back(), "E410 0 \"1.8.0(1.5*kWh)<CR><LF>\" [1.8.0(1.5*kWh)]");

    rig.log.clear();
    QByteArray bad = block;
    // Flips bit 2 of the '8' in "1.8.0" (index 3, after STX).
    bad[3] = char(bad[3] ^ 0x04);
    ASSERT_TRUE(rig.engine.startReadout("", true));
    rig.meter("/ABC5XYZ\r\n");
    rig.meter(bad);
    // The bad block ends the readout with event 300 and leaves 30 as the last error code.
    EXPECT_EQ(rig.log.back(), "E300 0");
    EXPECT_EQ(rig.engine.lastErrorCode(), 30);
}

// ---------------------------------------------------------------- timing

struct TimingCase {
    const char *name;
    LineTiming timing;
    qint64 signOnMs;       // writing the sign-on
    qint64 optionSelectMs; // handling the identification: reaction, option select, speed
};

// The timing columns are lead, trail, reaction and speed-change delay, in ms. The sign-on pays
// lead and trail. The identification pays reaction, then lead and trail of the option-select
// frame, then the speed-change delay. For SpeedChangeDelay: 100 + 35 = 135, then 20 + 135 + 250 =
// 405.
const TimingCase kTimings[] = {
    {"DefaultTimingOfAConverter", LineTiming(), 135, 20 + 135},
    {"OpticalHeadPreset", LineTiming::opticalHead(), 0, 20},
    {"SpeedChangeDelay", {100, 35, 20, 250}, 135, 20 + 135 + 250},
    {"LongerReaction", {0, 0, 200, 0}, 0, 200},
};

void PrintTo(const TimingCase &c, std::ostream *os) {
    *os << c.name;
}

class Timing : public ::testing::TestWithParam<TimingCase> {};

TEST_P(Timing, PausesAroundFramesAndBeforeTheSpeedChange) {
    const TimingCase &c = GetParam();
    EngineRig rig;
    ASSERT_TRUE(rig.engine.setLineTiming(c.timing.leadMs, c.timing.trailMs));
    ASSERT_TRUE(rig.engine.setReactionInterval(c.timing.reactionMs));
    ASSERT_TRUE(rig.engine.setSpeedChangeDelay(c.timing.speedChangeDelayMs));
    EXPECT_EQ(rig.engine.lineTiming(), c.timing);
    qint64 before = rig.clock.now();
    ASSERT_TRUE(rig.engine.startReadout("", true));
    // Measured on the manual clock, so the difference is the engine's simulated pauses.
    EXPECT_EQ(rig.clock.now() - before, c.signOnMs);
    before = rig.clock.now();
    rig.meter("/ABC5XYZ\r\n");
    EXPECT_EQ(rig.clock.now() - before, c.optionSelectMs);
    // The frames themselves are those of any timing.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"> /?!<CR><LF>", "E140 0 \"XYZ\"",
                                                 "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5"}));
}

INSTANTIATE_TEST_SUITE_P(Engine, Timing, ::testing::ValuesIn(kTimings),
                         [](const auto &info) { return std::string(info.param.name); });

// Each refused value leaves the defaults in place, checked against a fresh LineTiming.
TEST(Timing, ValuesOutOfRangeAreRefusedAndChangeNothing) {
    EngineRig rig;
    EXPECT_FALSE(rig.engine.setLineTiming(-1, 0));
    EXPECT_FALSE(rig.engine.setLineTiming(0, LineTiming::kMaxMs + 1));
    EXPECT_FALSE(rig.engine.setSpeedChangeDelay(-5));
    EXPECT_EQ(rig.engine.lineTiming(), LineTiming());
}

// ---------------------------------------------------------------- software parity

// The engine on a software-parity port over the scripted line.
class SoftParity : public ::testing::Test {
protected:
    // The engine drives the parity port, which wraps the scripted line. The callback keeps every
    // event except 100 and 110 (frames sent, chunks received) as "code value first-list".
    SoftParity()
        : engine(parity, clock,
                 [this](int code, int value, QByteArray &, QStringList *first, QStringList *) {
                     if (code != EvFrameSent && code != EvChunkReceived)
                         events.push_back(std::to_string(code) + " " + std::to_string(value) +
                                          (first ? " " + first->join(u'|').toStdString() : ""));
                 }) {
        // Switching on before the open lets the open's framing step put the line at 8N1; the
        // port-opened event is then cleared.
        parity.setSoftParity(true);
        engine.openPort(QStringLiteral("/dev/scripted"));
        events.clear();
    }
    // Encodes bytes as the meter would put them on the wire, each with its even-parity bit.
    static QByteArray onLine(const QByteArray &bytes) {
        QByteArray out;
        for (char c : bytes)
            out.append(SoftParityPort::withEvenParity(c));
        return out;
    }
    // Feeds the raw line bytes through the parity port and runs the work the engine deferred.
    void meter(const QByteArray &lineBytes) {
        line.deliver(lineBytes);
        clock.runDeferred();
    }

    std::vector<std::string> log;
    std::vector<std::string> events;
    // Declaration order matters: line is built before parity wraps it, and the engine after both.
    // Destruction runs in reverse, so parity unhooks from line while line still exists.
    ScriptedPort line{log};
    SoftParityPort parity{line};
    ManualClock clock;
    SessionEngine engine;
};

TEST_F(SoftParity, LineRuns8N1AndFramesCarryTheParityBit) {
    EXPECT_EQ(line.dataBits, 8);
    EXPECT_EQ(line.parity, LinkPort::Parity::None);
    ASSERT_TRUE(engine.startReadout("", true));
    // '/' and CR have an odd number of ones: bit 7 set; '?', '!' and LF go as they are.
    EXPECT_EQ(line.frames.front().toHex(' '), "af 3f 21 8d 0a");
    meter(onLine("/ABC5XYZ\r\n"));
    meter(onLine(iec::withCheck(stx("A(1)\r\n!\r\n"), iec::CheckCode::Bcc)));
    EXPECT_EQ(events.back(), "410 0 A(1)");
    EXPECT_EQ(parity.parityErrors(), 0);
}

TEST_F(SoftParity, AWrongParityBitIsALineError) {
    ASSERT_TRUE(engine.startReadout("", true));
    QByteArray answer = onLine("/ABC5XYZ\r\n");
    answer[2] = char(answer[2] ^ 0x80); // the parity bit of 'B' flipped
    meter(answer);
    // The flipped bit gives one parity error; the engine reports it as 510 with mask 4 and goes
    // idle.
    EXPECT_EQ(events, (std::vector<std::string>{"300 0", "510 4"}));
    EXPECT_EQ(parity.parityErrors(), 1);
    EXPECT_TRUE(engine.isIdle());
}

// Turning parity off brings back the 7E1 the driver asked for, and the sign-on leaves unencoded.
TEST_F(SoftParity, OffRestoresTheDriversFramingAndPassesBytesThrough) {
    parity.setSoftParity(false);
    EXPECT_EQ(line.dataBits, 7);
    EXPECT_EQ(line.parity, LinkPort::Parity::Even);
    ASSERT_TRUE(engine.startReadout("", true));
    EXPECT_EQ(line.frames.front(), QByteArray("/?!\r\n"));
}

} // namespace

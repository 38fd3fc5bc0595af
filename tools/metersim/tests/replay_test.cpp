// A recorded exchange played again: the trace read back into host frames and answers, and the
// replay answering matching frames and reporting the first difference.
#include "metersim/replayengine.h"

#include <gtest/gtest.h>

namespace {

// As velkora-cli --trace writes it.
const QByteArray kTrace = "12:00:00.000 +0.000 # velkora-cli /dev/pts/3\n"
                          "12:00:00.140 +0.140 > /?!<CR><LF>\n"
                          "12:00:00.300 +0.300 < /KXM5kx410v6_3<CR><LF>\n"
                          "12:00:00.301 +0.301 # 140 0\n"
                          "12:00:00.480 +0.480 > <ACK>050<CR><LF>\n"
                          "12:00:00.520 +0.520 < <STX>TIME_(12:30:00)<CR><LF>\n"
                          "12:00:00.530 +0.530 < !<CR><LF><ETX>q\n";

// The trace's escapes become bytes: <CR><LF> turns into "\r\n" and <ACK> into 0x06. The "#" lines
// make no step, so seven trace lines yield two steps. Each step's line is its host frame's line in
// the file, counted from 1.
TEST(ReplayTrace, HostFramesWithTheAnswersThatFollowed) {
    const ReplayTrace::Result read = ReplayTrace::parse(kTrace, QStringLiteral("t.txt"));
    ASSERT_TRUE(read.trace) << read.error.toStdString();
    const QList<ReplayTrace::Step> &steps = read.trace->steps;
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].hostFrame, QByteArray("/?!\r\n"));
    EXPECT_EQ(steps[0].line, 2);
    ASSERT_EQ(steps[0].answers.size(), 1);
    EXPECT_EQ(steps[0].answers[0].bytes, QByteArray("/KXM5kx410v6_3\r\n"));
    // The delay is the answer's offset minus the host frame's offset: 0.300 − 0.140 = 0.160 s,
    // which is 160000 µs.
    EXPECT_EQ(steps[0].answers[0].afterUs, 160000);
    // The literal is split because a hex escape would go on to take the following "050" as more
    // hex digits.
    EXPECT_EQ(steps[1].hostFrame, QByteArray("\x06"
                                             "050\r\n"));
    ASSERT_EQ(steps[1].answers.size(), 2);
    EXPECT_EQ(steps[1].answers[1].bytes, QByteArray("!\r\n\x03q"));
    // This delay is also measured from the host frame at +0.480, giving 0.530 − 0.480 = 50000 µs.
    // It is not measured from the previous answer at +0.520, which would give 10000.
    EXPECT_EQ(steps[1].answers[1].afterUs, 50000);
}

// One bad input: name becomes the test's name, text is handed to the parser, and error is the
// exact message expected back.
struct BadTraceCase {
    const char *name;
    QByteArray text;
    const char *error;
};

class BadTrace : public ::testing::TestWithParam<BadTraceCase> {};

// Each bad input must give no trace and an error that starts with the given file name, and with
// the line when a single line is at fault.
TEST_P(BadTrace, NamesTheLine) {
    const ReplayTrace::Result read = ReplayTrace::parse(GetParam().text, QStringLiteral("t.txt"));
    EXPECT_FALSE(read.trace);
    EXPECT_EQ(read.error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, BadTrace,
    ::testing::Values(BadTraceCase{"ParameterList",
                                   "12:00:00.140 +0.140 > /?!<CR><LF>\nTIME_ 12:30:00\n",
                                   "t.txt:2: not a trace line (HH:MM:SS.mmm +SECONDS >|<|# TEXT)"},
                      BadTraceCase{"Binary", QByteArray("\x01\x02\x03\x04", 4),
                                   "t.txt:1: not a trace line (HH:MM:SS.mmm +SECONDS >|<|# TEXT)"},
                      BadTraceCase{"NoHostFrame", "12:00:00.000 +0.000 # velkora-cli /dev/pts/3\n",
                                   "t.txt: no frame of the host (\">\")"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each test parses kTrace afresh and builds its engine on the dereferenced trace, which relies on
// kTrace parsing (the first test checks that).
class Replay : public ::testing::Test {
protected:
    Replay() : engine(*ReplayTrace::parse(kTrace, QStringLiteral("t.txt")).trace) {}
    ReplayEngine engine;
};

// Times are in microseconds. An answer falls due at the moment the host frame was completed plus
// the recorded delay.
TEST_F(Replay, AnswersMatchingFramesAtTheRecordedDelays) {
    engine.receive("/?", 1000);
    EXPECT_EQ(engine.nextDueUs(), -1); // half a frame is no frame yet
    engine.receive("!\r\n", 2000);
    // The frame was completed at 2000, so the answer is due at 2000 + 160000 = 162000.
    EXPECT_EQ(engine.nextDueUs(), 162000);
    EXPECT_TRUE(engine.take(161999).isEmpty());
    EXPECT_EQ(engine.take(162000), QByteArray("/KXM5kx410v6_3\r\n"));
    engine.receive("\x06"
                   "050\r\n",
                   500000);
    // Both answers are due by 600000 (500000 + 40000 and 500000 + 50000), so one take returns them
    // joined in trace order.
    EXPECT_EQ(engine.take(600000), QByteArray("\x02TIME_(12:30:00)\r\n!\r\n\x03q"));
    EXPECT_TRUE(engine.matching());
    EXPECT_EQ(engine.framesMatched(), 2);
}

// The second frame differs from the trace at its fourth byte, counted from 1: '1' where the trace
// has '0'. The message shows both frames with control bytes written as in the trace.
TEST_F(Replay, AChangedHostFrameIsReportedWithItsPosition) {
    engine.receive("/?!\r\n", 0);
    engine.receive("\x06"
                   "051\r\n",
                   100000);
    EXPECT_FALSE(engine.matching());
    EXPECT_EQ(engine.mismatch().toStdString(),
              "host frame 2 (trace line 5) differs at byte 4: expected \"<ACK>050<CR><LF>\", "
              "received \"<ACK>051<CR><LF>\"");
    // Nothing more is answered once the session has left the recording.
    EXPECT_EQ(engine.take(10000000), QByteArray("/KXM5kx410v6_3\r\n"));
    // Once the frames no longer match, even the trace's first frame gets no answer.
    engine.receive("/?!\r\n", 200000);
    EXPECT_EQ(engine.nextDueUs(), -1);
}

// Once the whole trace has been played, the first host frame starts it again from the top. A
// partial frame does not break matching.
TEST_F(Replay, TheFirstFrameAgainPlaysTheSessionAgain) {
    engine.receive("/?!\r\n\x06"
                   "050\r\n",
                   0);
    // Drains all three answers of the first round, whose due times all lie before 1000000.
    engine.take(1000000);
    engine.receive("/?!", 2000000);
    EXPECT_TRUE(engine.matching());
    engine.receive("\r\n", 2000001);
    EXPECT_EQ(engine.take(3000000), QByteArray("/KXM5kx410v6_3\r\n"));
    // The replayed first answer is due at 2000001 + 160000, which is before 3000000.
    EXPECT_EQ(engine.roundsPlayed(), 1);
}

// A third frame goes past a trace of two host frames. It has no trace line to name, so the message
// gives the frame count instead.
TEST_F(Replay, AFrameBeyondTheTraceIsReported) {
    engine.receive("/?!\r\n\x06"
                   "050\r\n",
                   0);
    engine.receive("\x01"
                   "B0\x03q",
                   1000);
    EXPECT_EQ(engine.mismatch().toStdString(),
              "host frame 3: not in the trace (it ends after 2 frames): \"<SOH>B0<ETX>q\"");
}

} // namespace

// Which request lines of a write went into the meter when the exchange ended early, from the
// frames sent and the chunks received.
#include "velkora/core/programming/writetracker.h"

#include <gtest/gtest.h>

namespace {

// Wraps a data set in the write frame used by every case, with the same closing bytes whatever the
// data.
QByteArray writeFrame(const char *dataSet) {
    return QByteArray("\x01W1\x02") + dataSet + QByteArray("\x03\x5A");
}

// Sent before any write frame; no case counts it as a request.
const QByteArray kPassword = QByteArray("\x01P1\x02(503218)\x03\x61");
const QByteArray kAck(1, '\x06');
const QByteArray kNak(1, '\x15');
// The refusal's text, as the expected outcomes record it, is "(ERR15", without the closing bytes.
const QByteArray kRefusal = QByteArray("\x02(ERR15)\x03\x44");
const QByteArray kBreak = QByteArray("\x01"
                                     "B0\x03\x71");

// A step of the line: a frame the program sent or a chunk it received.
struct Step {
    bool sent;
    QByteArray bytes;
};

// Outcomes are: accepted lines in order; refused lines with their texts; lines never sent; and
// lines sent with no answer. unconfirmed defaults to empty so that cases can leave it out.
struct TrackCase {
    const char *name;
    std::vector<Step> steps;
    QStringList accepted;
    QList<std::pair<QString, QString>> refused;
    QStringList notWritten;
    QStringList unconfirmed{};
};

class WriteTracking : public ::testing::TestWithParam<TrackCase> {};

// Each case feeds its steps, in order, to a tracker of the same three requests and compares all
// four lists of the outcome.
TEST_P(WriteTracking, TellsWhatWentIn) {
    WriteTracker tracker({"TIME_(12:00:00)", "TAVER(15)", "CONST(04000)"});
    for (const Step &step : GetParam().steps)
        step.sent ? tracker.sent(step.bytes) : tracker.received(step.bytes);
    const WriteOutcome outcome = tracker.outcome();
    EXPECT_EQ(outcome.accepted, GetParam().accepted);
    EXPECT_EQ(outcome.refused, GetParam().refused);
    EXPECT_EQ(outcome.notWritten, GetParam().notWritten);
    EXPECT_EQ(outcome.unconfirmed, GetParam().unconfirmed);
}

// Traces. SilenceAfterTheSecond: TIME is acknowledged, TAVER is sent without an answer
// (unconfirmed) and CONST is never sent. A cut-short answer after CONST also leaves it
// unconfirmed. One negative acknowledge followed by a resent, acknowledged frame counts as
// accepted. A second negative makes the next frame TAVER and refuses TIME with "<Нет описания>". A
// break answer leaves TAVER not written instead of unconfirmed. An echo of the sent frame split
// across chunks is passed over, and the acknowledge after it still confirms TIME.
const TrackCase kCases[] = {
    {"SilenceBeforeAnyWrite",
     {{true, kPassword}},
     {},
     {},
     {"TIME_(12:00:00)", "TAVER(15)", "CONST(04000)"}},
    {"SilenceAfterTheSecond",
     {{true, kPassword},
      {false, kAck},
      {true, writeFrame("TIME_(12:00:00)")},
      {false, kAck},
      {true, writeFrame("TAVER(15)")}},
     {"TIME_(12:00:00)"},
     {},
     {"CONST(04000)"},
     {"TAVER(15)"}},
    {"RefusedThenAnswerCutShort",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, kRefusal},
      {true, writeFrame("TAVER(15)")},
      {false, kAck},
      {true, writeFrame("CONST(04000)")},
      {false, QByteArray("\x02(ER")}},
     {"TAVER(15)"},
     {{"TIME_(12:00:00)", "(ERR15"}},
     {},
     {"CONST(04000)"}},
    {"NegativeThenAcknowledged",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, kNak},
      {true, writeFrame("TIME_(12:00:00)")},
      {false, kAck}},
     {"TIME_(12:00:00)"},
     {},
     {"TAVER(15)", "CONST(04000)"}},
    {"TwoNegativesGiveUp",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, kNak},
      {true, writeFrame("TIME_(12:00:00)")},
      {false, kNak},
      {true, writeFrame("TAVER(15)")},
      {false, kAck}},
     {"TAVER(15)"},
     {{"TIME_(12:00:00)", "<Нет описания>"}},
     {"CONST(04000)"}},
    {"BreakOnAWrite",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, kAck},
      {true, writeFrame("TAVER(15)")},
      {false, kBreak}},
     {"TIME_(12:00:00)"},
     {},
     {"TAVER(15)", "CONST(04000)"}},
    {"EchoedFramesInSmallChunks",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, writeFrame("TIME_(12:00:00)").left(5)},
      {false, writeFrame("TIME_(12:00:00)").mid(5) + kAck},
      {true, kBreak}},
     {"TIME_(12:00:00)"},
     {},
     {"TAVER(15)", "CONST(04000)"}},
};

INSTANTIATE_TEST_SUITE_P(Line, WriteTracking, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A schedule with runs of equal points, as a tariff programme has them.
const QStringList kRun{"GRF01(06:00:01)", "GRF01(00:00:00)", "GRF01(00:00:00)",
                       "GRF01(00:00:00)", "GRF02(07:00:02)", "GRF02(07:00:02)"};

// kRun has equal neighbours, so only the position tells them apart. For each cut from 0 to 6, the
// first cut frames are echoed and acknowledged and frame cut is left unanswered. Cut 2 gives two
// accepted, kRun[2] unconfirmed and kRun[3..5] not written. Cut 6 gives all accepted, and mid(6,
// 1) is empty.
TEST(WriteTrackingOfEqualRequests, CutAtEachFrameKeepsEveryPosition) {
    for (qsizetype cut = 0; cut <= kRun.size(); ++cut) {
        WriteTracker tracker(kRun);
        tracker.sent(kPassword);
        tracker.received(kAck);
        for (qsizetype i = 0; i < cut && i < kRun.size(); ++i) {
            tracker.sent(writeFrame(kRun[i].toLatin1().constData()));
            // The line echoes what was sent, in front of the answer.
            tracker.received(writeFrame(kRun[i].toLatin1().constData()) + kAck);
        }
        // The frame on the line when the meter fell silent.
        if (cut < kRun.size())
            tracker.sent(writeFrame(kRun[cut].toLatin1().constData()));
        // The password and its acknowledge never show up in any list.
        const WriteOutcome outcome = tracker.outcome();
        EXPECT_EQ(outcome.accepted, kRun.first(cut)) << "cut at frame " << cut;
        EXPECT_EQ(outcome.unconfirmed, kRun.mid(cut, 1)) << "cut at frame " << cut;
        EXPECT_EQ(outcome.notWritten, kRun.mid(cut + 1)) << "cut at frame " << cut;
        EXPECT_TRUE(outcome.refused.isEmpty());
    }
}

// Drives positions 0 to 5 through acknowledge, resend, giving up and refusal. Each outcome must
// land on its own position even where texts repeat.
TEST(WriteTrackingOfEqualRequests, ResendAndGivingUpInsideARunKeepPositions) {
    WriteTracker tracker(kRun);
    const auto frame = [](qsizetype i) { return writeFrame(kRun[i].toLatin1().constData()); };
    tracker.sent(kPassword);
    tracker.received(kAck);
    tracker.sent(frame(0));
    tracker.received(kAck);
    // Position 1: one negative acknowledge, sent again, acknowledged.
    tracker.sent(frame(1));
    tracker.received(kNak);
    tracker.sent(frame(1));
    tracker.received(kAck);
    // Position 2: two negative acknowledges, given up; position 3 reads the same.
    tracker.sent(frame(2));
    tracker.received(kNak);
    tracker.sent(frame(2));
    tracker.received(kNak);
    // This acknowledge must land on position 3, not on the equal-texted position 2 that was just
    // given up; the expected lists hold one accepted and one refused copy.
    tracker.sent(frame(3));
    tracker.received(kAck);
    // Position 4 refused by the meter, 5 on the line when it fell silent.
    tracker.sent(frame(4));
    tracker.received(kRefusal);
    tracker.sent(frame(5));
    // Frame 5 has no answer, so it is unconfirmed, and every position was sent, so nothing is left
    // unwritten.
    const WriteOutcome outcome = tracker.outcome();
    EXPECT_EQ(outcome.accepted, (QStringList{kRun[0], kRun[1], kRun[3]}));
    EXPECT_EQ(outcome.refused, (QList<std::pair<QString, QString>>{{kRun[2], "<Нет описания>"},
                                                                   {kRun[4], "(ERR15"}}));
    EXPECT_EQ(outcome.unconfirmed, QStringList{kRun[5]});
    EXPECT_TRUE(outcome.notWritten.isEmpty());
}

} // namespace

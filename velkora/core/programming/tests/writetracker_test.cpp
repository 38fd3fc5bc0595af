// Which request lines of a write went into the meter when the exchange ended early, from the
// frames sent and the chunks received.
#include "velkora/core/programming/writetracker.h"

#include <gtest/gtest.h>

namespace {

QByteArray writeFrame(const char *dataSet) {
    return QByteArray("\x01W1\x02") + dataSet + QByteArray("\x03\x5A");
}

const QByteArray kPassword = QByteArray("\x01P1\x02(503218)\x03\x61");
const QByteArray kAck(1, '\x06');
const QByteArray kNak(1, '\x15');
const QByteArray kRefusal = QByteArray("\x02(ERR15)\x03\x44");
const QByteArray kBreak = QByteArray("\x01"
                                     "B0\x03\x71");

// A step of the line: a frame the program sent or a chunk it received.
struct Step {
    bool sent;
    QByteArray bytes;
};

struct TrackCase {
    const char *name;
    std::vector<Step> steps;
    QStringList accepted;
    QList<std::pair<QString, QString>> refused;
    QStringList notWritten;
};

class WriteTracking : public ::testing::TestWithParam<TrackCase> {};

TEST_P(WriteTracking, TellsWhatWentIn) {
    WriteTracker tracker({"TIME_(12:00:00)", "TAVER(15)", "CONST(04000)"});
    for (const Step &step : GetParam().steps)
        step.sent ? tracker.sent(step.bytes) : tracker.received(step.bytes);
    const WriteOutcome outcome = tracker.outcome();
    EXPECT_EQ(outcome.accepted, GetParam().accepted);
    EXPECT_EQ(outcome.refused, GetParam().refused);
    EXPECT_EQ(outcome.notWritten, GetParam().notWritten);
}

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
     {"TAVER(15)", "CONST(04000)"}},
    {"RefusedThenAnswerCutShort",
     {{true, writeFrame("TIME_(12:00:00)")},
      {false, kRefusal},
      {true, writeFrame("TAVER(15)")},
      {false, kAck},
      {true, writeFrame("CONST(04000)")},
      {false, QByteArray("\x02(ER")}},
     {"TAVER(15)"},
     {{"TIME_(12:00:00)", "(ERR15"}},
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

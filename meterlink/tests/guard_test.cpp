// What the engine refuses to send, and how long it waits for an answer: a text that would break
// its frame on a 7-bit line reaches no path to the port, and a peer that trickles bytes cannot keep
// an exchange alive past the answer timer plus the answer's own time on the line.
#include "enginerig.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Path = std::function<bool(EngineRig &, const QByteArray &)>;

QString text(const QByteArray &bytes) {
    return cp1251::decode(bytes);
}

// An open session as the information session has it: identification, programming select, P0.
void openSessionReady(EngineRig &r) {
    ASSERT_TRUE(r.engine.openSession(""));
    r.meter("/ABC5XYZ\r\n");
    r.meter(r.checked(QByteArray("\x01P0\x02(1)\x03")));
}

struct SendingPath {
    const char *name;
    Path send; // true when the engine took the call
    // The byte goes out in the call's own frame (not later in the sequence its sign-on begins).
    bool direct = false;
    std::function<void(EngineRig &)> prepare{}; // what stands before the call
};

// Each path puts `b` inside the text it sends, where a byte of a value would stand.
const SendingPath kPaths[] = {
    {"ListRead",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.startListRead({text("TAVER(" + b + ")")}, "", "");
     }},
    {"ListWriteValue",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.startListWrite({text("GROU1(A" + b + "B)")}, "", "", false, true);
     }},
    {"ListWritePassword",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.startListWrite({"TAVER(15)"}, "", "12" + b + "3", false, true);
     }},
    {"CollectorBlock",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.startCollectorWrite({"NUMBER(000010)", text("PASSW(1" + b + "2)")}, true);
     }},
    {"ReadoutAddress",
     [](EngineRig &r, const QByteArray &b) { return r.engine.startReadout("12" + b, true); }, true},
    {"SessionAddress",
     [](EngineRig &r, const QByteArray &b) { return r.engine.openSession("12" + b); }, true},
    {"QuickRead",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.sendCommand("/?!\x01R1\x02TAVER(" + b + ")\x03", true);
     },
     true},
    {"InformationRead",
     [](EngineRig &r, const QByteArray &b) { return r.engine.sendReadCommand("TAVER(" + b + ")"); },
     true, openSessionReady},
    {"SessionWrite",
     [](EngineRig &r, const QByteArray &b) {
         return r.engine.sendWriteCommand("GROU1(A" + b + ")");
     },
     true, openSessionReady},
    {"SessionPassword",
     [](EngineRig &r, const QByteArray &b) { return r.engine.sendPassword("1" + b); }, true,
     openSessionReady},
};

struct ByteCase {
    const char *name;
    char byte;
    bool refused;
};

const ByteCase kBytes[] = {
    {"Nul", '\x00', true},       {"Soh", '\x01', true},         {"Stx", '\x02', true},
    {"Etx", '\x03', true},       {"Ack", '\x06', true},         {"Lf", '\x0a', true},
    {"Cr", '\x0d', true},        {"Nak", '\x15', true},         {"Del", '\x7f', true},
    {"Cp1251Gje", '\x81', true}, {"Cp1251Quote", '\x82', true}, {"Cp1251Gje2", '\x83', true},
    {"Cp1251Ya", '\xff', true},  {"Latin", 'A', false},         {"Cyrillic", '\xc0', false},
    {"Digit", '7', false},
};

void PrintTo(const SendingPath &path, std::ostream *os) {
    *os << path.name;
}
void PrintTo(const ByteCase &byte, std::ostream *os) {
    *os << byte.name;
}

class EngineGuard : public testing::TestWithParam<std::tuple<SendingPath, ByteCase>> {};

TEST_P(EngineGuard, RefusedTextReachesNoPortLegalTextGoesOut) {
    const auto &[path, byte] = GetParam();
    EngineRig r;
    const QByteArray b(1, byte.byte);
    if (path.prepare)
        path.prepare(r);
    // Only the call itself must write nothing.
    const std::size_t before = r.port.frames.size();
    const bool sent = path.send(r, b);
    if (byte.refused) {
        EXPECT_FALSE(sent);
        EXPECT_EQ(r.port.frames.size(), before) << "a refused text wrote a frame";
        EXPECT_NE(r.engine.lastRefusal().kind, frametext::Fault::Kind::None);
    } else {
        EXPECT_TRUE(sent);
        ASSERT_EQ(r.port.frames.size(), before + 1);
        if (path.direct) {
            EXPECT_TRUE(r.port.frames.back().contains(b));
        }
        EXPECT_EQ(r.engine.lastRefusal().kind, frametext::Fault::Kind::None);
    }
}

INSTANTIATE_TEST_SUITE_P(BytesByPath, EngineGuard,
                         testing::Combine(testing::ValuesIn(kPaths), testing::ValuesIn(kBytes)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

struct GrammarCase {
    const char *name;
    Path send;
};

// Parentheses and frame ends where the frame's grammar forbids them.
const GrammarCase kGrammar[] = {
    {"SecondDataSetInAValue",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startListWrite({"GROU1(A)PASSW(111111)"}, "", "", false, true);
     }},
    {"ParenthesisInsideAValue",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startListWrite({"GROU1(A(B)"}, "", "", false, true);
     }},
    {"LetterThatArrivesAsAParenthesis",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startListRead({text("GROU1(\xa8)")}, "", "");
     }},
    {"PasswordClosingItsGroup",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startListRead({"TAVER()"}, "", "1)(2");
     }},
    {"AddressEndingTheSignOn",
     [](EngineRig &r, const QByteArray &) { return r.engine.startReadout("12!34", true); }},
    {"BlockEndLineInsideABlock",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startCollectorWrite({"IDENT(1)", "!", "IDENT()"}, true);
     }},
    {"SelectionSmugglingPasswordAndWrite",
     [](EngineRig &r, const QByteArray &) {
         return r.engine.startListRead(
             {"TAVER()", "TAVER()\x03\x01P1\x02(503218)\x03\x01W1\x02TAVER(30)\x03"}, "", "");
     }},
};

void PrintTo(const GrammarCase &c, std::ostream *os) {
    *os << c.name;
}

class EngineGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(EngineGrammar, IsRefusedBeforeTheSignOn) {
    EngineRig r;
    EXPECT_FALSE(GetParam().send(r, {}));
    EXPECT_TRUE(r.port.frames.empty());
    EXPECT_EQ(r.engine.mode(), SessionEngine::Mode::Idle);
    EXPECT_TRUE(r.log.empty()) << "no event for a call that sent nothing";
}

INSTANTIATE_TEST_SUITE_P(Frames, EngineGrammar, testing::ValuesIn(kGrammar),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EngineGuard, PasswordTheHostGivesThatBreaksItsFrameIsARefusedPassword) {
    EngineRig r;
    r.onAskPassword = [](QByteArray &password) { password = "1)\x03\x01W1\x02TAVER(30"; };
    ASSERT_TRUE(r.engine.startListWrite({"TAVER(15)"}, "", "", true, true));
    r.meter("/ABC5XYZ\r\n");
    r.meter(r.checked(QByteArray("\x01P0\x02(1)\x03")));
    for (const QByteArray &frame : r.port.frames)
        EXPECT_FALSE(frame.contains("W1")) << readable(frame);
    EXPECT_EQ(r.log.back(), "E530 20");
}

// ---------------------------------------------------------------- deadline of an answer

std::string lastEvent(const EngineRig &r) {
    return r.log.empty() ? std::string() : r.log.back();
}

TEST(EngineDeadline, TricklingPeerEndsWithinTheAnswerTimerPlusItsBytesTime) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startReadout("", true));
    const qint64 sent = r.clock.now();
    int bytes = 0;
    // One byte every two seconds, never a whole answer: the answer timer alone would restart
    // for ever.
    while (lastEvent(r) != "E520 0" && bytes < 1000) {
        for (int ms = 0; ms < 2000 && lastEvent(r) != "E520 0"; ++ms)
            r.advance(1);
        if (lastEvent(r) == "E520 0")
            break;
        r.meter(QByteArray(1, 'x'));
        ++bytes;
    }
    ASSERT_EQ(lastEvent(r), "E520 0");
    // 3000 ms answer timer, and twice a character's 10 bits at 300 baud for each byte received.
    EXPECT_LE(r.clock.now() - sent, 3000 + (bytes * 20 * 1000 + 299) / 300);
    EXPECT_LE(bytes, 2);
}

// A readout of 3000 bytes at 300 baud handed over `chunk` bytes every `stepMs`; the last event.
std::string readoutInChunks(qsizetype chunk, int stepMs) {
    EngineRig r;
    EXPECT_TRUE(r.engine.startReadout("", false));
    r.advance(500);
    r.meter("/ABC0XYZ\r\n");
    r.log.clear();
    QByteArray body;
    while (body.size() < 3000)
        body += "1.8.0(123.4)\r\n";
    const QByteArray answer = r.checked("\x02" + body + "!\r\n\x03");
    for (qsizetype at = 0; at < answer.size(); at += chunk) {
        r.advance(stepMs);
        r.meter(answer.mid(at, chunk));
    }
    return lastEvent(r);
}

TEST(EngineDeadline, AnswerArrivingAtLineSpeedIsNotCut) {
    // Ten seconds on the line: ten bytes every 334 ms.
    EXPECT_EQ(readoutInChunks(10, 334).rfind("E410", 0), 0u);
}

TEST(EngineDeadline, ReadoutWithPausesBetweenItsLinesIsNotCut) {
    // One line of 14 bytes at a time with a 400 ms pause after each, as a meter computing its
    // lines: the pauses add up to far more than the answer timer.
    EXPECT_EQ(readoutInChunks(14, 467 + 400).rfind("E410", 0), 0u);
}

TEST(EngineDeadline, TricklingAtTheHigherSpeedEndsSooner) {
    EngineRig r;
    ASSERT_TRUE(r.engine.startListRead({"TAVER()"}, "", ""));
    r.meter("/ABC5XYZ\r\n"); // programming select at 9600 baud
    const qint64 sent = r.clock.now();
    r.advance(1500);
    r.meter(QByteArray(1, '\x01'));
    r.advance(1500);
    r.meter(QByteArray("P0"));
    for (int ms = 0; ms < 1500 && lastEvent(r) != "E520 0"; ++ms)
        r.advance(1);
    EXPECT_EQ(lastEvent(r), "E520 0");
    // 3000 ms and three bytes at 9600 baud (4 ms): the third byte came at 4500 ms, too late.
    EXPECT_LE(r.clock.now() - sent, 4500);
}

} // namespace

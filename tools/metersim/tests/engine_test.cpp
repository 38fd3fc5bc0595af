// The meter's side of the line, frame by frame, under a manual clock: the host's frames go in,
// the meter's answers are compared byte for byte.
#include "enginerig.h"

#include "common/cp1251.h"

#include <gtest/gtest.h>

namespace {

using iec::ACK;
using iec::ETX;
using iec::NAK;
using iec::SOH;
using iec::STX;

// Each single-byte answer is compared with everything the meter sent in the exchange, so any extra
// byte makes the step fail.
const QByteArray Ack(1, ACK);
const QByteArray Nak(1, NAK);

// The meter stores and sends text in cp1251, so Cyrillic expectations written here in UTF-8 must
// be encoded the same way before they are compared byte for byte.
QByteArray cp(const char *utf8) {
    return cp1251::encodeOrReplace(QString::fromUtf8(utf8));
}

// One host command of a programming session and what the meter must answer.
struct Step {
    const char *command; // "P1", "R1", "W1", "B0", ...
    QByteArray data;
    // Data means the answer is STX + answerData + ETX framed with the meter's check code, and
    // Nothing means the exchange must produce no bytes at all.
    enum Answer { Acknowledge, Negative, Data, Nothing } answer;
    QByteArray answerData = {};
    // When set, the frame's last byte is changed after framing, so the frame no longer matches its
    // check code.
    bool badCheck = false;
};

struct SessionCase {
    const char *name;
    QByteArray password; // sent before the steps when not empty
    // The steps run in order on one rig, so a read sees what earlier writes in the same case
    // changed. The clock also advances 5 s per step.
    std::vector<Step> steps;
};

class ProgrammingSession : public ::testing::TestWithParam<SessionCase> {};

// Each case gets a fresh rig brought into programming mode. B0 is built by hand as SOH B0 ETX
// because command() always inserts an STX, and a break frame carries no data block.
TEST_P(ProgrammingSession, AnswersEachCommand) {
    EngineRig rig;
    rig.openProgramming(GetParam().password);
    for (const Step &step : GetParam().steps) {
        QByteArray frame = QByteArray(step.command) == "B0"
                               ? rig.frame(SOH + QByteArray("B0") + ETX)
                               : rig.command(step.command, step.data);
        // Flipping 0x10 in the final byte spoils the check code that withCheck appended. For
        // example, a last byte of 0x41 becomes 0x51.
        if (step.badCheck)
            frame[frame.size() - 1] = char(frame.back() ^ 0x10);
        // The expected bytes are built with the same check code as the meter's own answers, so a
        // correct answer matches exactly.
        const QByteArray expected = step.answer == Step::Acknowledge ? Ack
                                    : step.answer == Step::Negative  ? Nak
                                    : step.answer == Step::Data
                                        ? rig.frame(STX + step.answerData + ETX)
                                        : QByteArray();
        EXPECT_EQ(rig.exchange(frame), expected) << step.command << ' ' << step.data.toStdString();
    }
}

// These cases pin the error codes the meter answers with: ERR02 for a malformed read or an unknown
// command, ERR12 for an unknown address, ERR13 for a read-only address, ERR14 for a write without
// the password and ERR15 for an impossible time. The fixture clock reads 23:59:30 at time 0. In
// WriteImpossibleTime the three opening exchanges and the refused write each take 5 s, so the read
// at 20 s gives 23:59:50 and shows that the refused time was not applied.
const SessionCase sessionCases[] = {
    {"ReadMultiValue", {}, {{"R1", "ET0PE()", Step::Data, "ET0PE(100.5)\r\n(40.2)\r\n(60.3)"}}},
    {"ReadIgnoresArgument", {}, {{"R1", "SNUMB(25.03.0012)", Step::Data, "SNUMB(0042)"}}},
    {"ReadUnknownAddress", {}, {{"R1", "XXXXX()", Step::Data, "(ERR12)"}}},
    {"ReadMalformed", {}, {{"R1", "ET0PE", Step::Data, "(ERR02)"}}},
    {"PasswordWrongThenRight",
     {},
     {{"P1", "(222222)", Step::Negative}, {"P1", "(111111)", Step::Acknowledge}}},
    {"WriteWithoutPassword", {}, {{"W1", "CONST(04000)", Step::Data, "(ERR14)"}}},
    {"WriteReadOnly", "111111", {{"W1", "SNUMB(0001)", Step::Data, "(ERR13)"}}},
    {"WriteUnknown", "111111", {{"W1", "XXXXX(1)", Step::Data, "(ERR12)"}}},
    {"WriteThenRead",
     "111111",
     {{"W1", "CONST(04000)", Step::Acknowledge}, {"R1", "CONST()", Step::Data, "CONST(04000)"}}},
    {"WriteCyrillic",
     "111111",
     {{"W1", cp("GROU1(Ввод 2)"), Step::Acknowledge},
      {"R1", "GROU1()", Step::Data, cp("GROU1(Ввод 2)")}}},
    {"WriteClockKeepsRunning",
     "111111",
     {{"W1", "TIME_(08:00:00)", Step::Acknowledge},
      {"R1", "TIME_()", Step::Data, "TIME_(08:00:05)"}}},
    {"WriteImpossibleTime",
     "111111",
     {{"W1", "TIME_(25:00:00)", Step::Data, "(ERR15)"},
      {"R1", "TIME_()", Step::Data, "TIME_(23:59:50)"}}},
    {"BadCheckCodeIsNakedAndChangesNothing",
     "111111",
     {{"W1", "CONST(04000)", Step::Negative, {}, true},
      {"R1", "CONST()", Step::Data, "CONST(05000)"}}},
    {"UnknownCommand", {}, {{"E2", "CONST()", Step::Data, "(ERR02)"}}},
    {"BreakEndsSession", "111111", {{"B0", {}, Step::Nothing}, {"R1", "CONST()", Step::Nothing}}},
};

// Naming each instance after its case makes a failure report name the case instead of an index.
INSTANTIATE_TEST_SUITE_P(Meter, ProgrammingSession, ::testing::ValuesIn(sessionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The fixture's address is 12345678. A sign-on with an empty or matching address is answered. A
// foreign address gets no answer and also drops an identified session back to Start.
TEST(SignOn, AnsweredForEmptyOrOwnAddressOnly) {
    EngineRig rig;
    EXPECT_EQ(rig.exchange("/?!\r\n"), "/ABC5TESTM1\r\n");
    EXPECT_EQ(rig.exchange("/?12345678!\r\n"), "/ABC5TESTM1\r\n");
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Identified);
    EXPECT_EQ(rig.exchange("/?87654321!\r\n"), QByteArray());
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
    // Noise in front of a sign-on is skipped, not taken for part of it.
    EXPECT_EQ(rig.exchange("\x7f\x13/?!\r\n"), "/ABC5TESTM1\r\n");
}

class Readout : public ::testing::TestWithParam<iec::CheckCode> {};

// The option select ACK 0 4 0 asks for a readout (mode 0) at speed index 4. It is fed with
// receive() rather than exchange(), so the clock stays at 5 s. Taking everything due within one
// more second must give a single chunk holding the whole readout block. After sending it, the
// meter is back at Start and at speed index 0.
TEST_P(Readout, SendsEveryReadoutRowAtTheChosenSpeedThenReturnsToStart) {
    MeterConfig config;
    config.checkCode = GetParam();
    EngineRig rig(config);
    rig.exchange("/?!\r\n");
    rig.engine->receive(QByteArray("\x06"
                                   "040\r\n"),
                        rig.now);
    const QList<LinePacer::Chunk> sent = rig.line.take(rig.now + 1000000);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].speedIndex, 4);
    // TIME_ shows 23:59:35 because the sign-on exchange moved the clock from 0 to 5 s.
    const QByteArray block = "IDPAS(12345678)\r\nTIME_(23:59:35)\r\nDATE_(03.24.12.25)\r\n"
                             "ET0PE(100.5)\r\n(40.2)\r\n(60.3)\r\nSNUMB(0042)\r\n" +
                             cp("GROU1(ПС Северная)") + "\r\n!\r\n";
    EXPECT_EQ(sent[0].bytes, rig.frame(STX + block + ETX));
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
    EXPECT_EQ(rig.engine->speedIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Meter, Readout,
                         ::testing::Values(iec::CheckCode::Bcc, iec::CheckCode::Crc),
                         [](const auto &info) {
                             return info.param == iec::CheckCode::Bcc ? "Bcc" : "Crc";
                         });

// ACK 0 6 1 asks for speed index 6, which is beyond what the meter offers. It is ignored and the
// session resets to Start. ACK 0 5 2 asks for an unsupported mode and gets an ERR03 frame.
TEST(OptionSelect, RefusesSpeedsAndModesTheMeterDoesNotHave) {
    EngineRig rig;
    rig.exchange("/?!\r\n");
    EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                      "061\r\n")),
              QByteArray()); // offers 5 at most
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
    rig.exchange("/?!\r\n");
    EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                      "052\r\n")),
              rig.frame(STX + QByteArray("(ERR03)") + ETX));
    // An option select without a sign-on before it is not answered.
    EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                      "050\r\n")),
              QByteArray());
}

// ACK 0 3 1 selects programming at speed index 3. The P0 frame carries the device address in
// parentheses, and the meter switches to speed 3.
TEST(OptionSelect, ProgrammingSendsP0WithTheIdentifier) {
    EngineRig rig;
    rig.exchange("/?!\r\n");
    EXPECT_EQ(rig.exchange(QByteArray("\x06"
                                      "031\r\n")),
              rig.frame(SOH + QByteArray("P0") + STX + "(12345678)" + ETX));
    EXPECT_EQ(rig.engine->speedIndex(), 3);
}

// A quick read puts an R1 frame right after the sign-on, with no identification in between. The
// meter answers only with the data frame, and only when the address is empty or its own.
TEST(QuickRead, SignOnWithReadCommandIsAnsweredAtOnce) {
    EngineRig rig;
    const auto quick = [&](const QByteArray &address) {
        return "/?" + address + '!' + rig.frame(SOH + QByteArray("R1") + STX + "SNUMB()" + ETX);
    };
    EXPECT_EQ(rig.exchange(quick("12345678")), rig.frame(STX + QByteArray("SNUMB(0042)") + ETX));
    EXPECT_EQ(rig.exchange(quick("")), rig.frame(STX + QByteArray("SNUMB(0042)") + ETX));
    EXPECT_EQ(rig.exchange(quick("99")), QByteArray());
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
}

// openProgramming advances the clock 5 s after its last frame. Another 54999 ms makes 59999 ms of
// silence, one short of the limit. The next 1 ms reaches 60000 and resets both the state and the
// accepted password.
TEST(Timing, InactivityReturnsToStartOnlyAfterTheIdleTime) {
    MeterConfig config;
    config.idleTimeoutMs = 60000;
    EngineRig rig(config);
    rig.openProgramming("111111"); // its last frame came 5 s ago
    rig.exchange({}, 54999);
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Programming);
    rig.exchange({}, 1);
    EXPECT_EQ(rig.engine->state(), MeterEngine::State::Start);
    EXPECT_FALSE(rig.engine->passwordAccepted());
}

// One byte at 300 baud takes about 33.3 ms, so echoing the 5-byte sign-on takes about 167 ms. That
// is longer than the 100 ms reaction, so the answer starts only once the echo ends. Each byte
// becomes due at the end of its own byte time. Taking up to one microsecond before the last answer
// byte is due yields all but that byte.
TEST(Timing, PacedAnswerFollowsTheEchoByteByByte) {
    MeterConfig config;
    config.pacing = true;
    config.echo = true;
    config.reactionMs = 100; // shorter than the echo: the answer waits for the line
    EngineRig rig(config);
    const QByteArray signOn = "/?!\r\n";
    const QByteArray answer = "/ABC5TESTM1\r\n";
    const qint64 byte = LinePacer::byteTimeUs(0); // 10 bits at 300 baud
    rig.engine->receive(signOn, 0);
    EXPECT_EQ(rig.line.nextDue(), byte);
    QByteArray echoed;
    for (const auto &chunk : rig.line.take(signOn.size() * byte))
        echoed += chunk.bytes;
    EXPECT_EQ(echoed, signOn);
    const qint64 answerStart = signOn.size() * byte;
    QByteArray sent;
    for (const auto &chunk : rig.line.take(answerStart + answer.size() * byte - 1))
        sent += chunk.bytes;
    EXPECT_EQ(sent, answer.chopped(1));
    EXPECT_EQ(rig.line.nextDue(), answerStart + answer.size() * byte);
}

struct FaultCase {
    const char *name;
    const char *faults;
    // The expected bytes of a Nothing step are taken raw from answerData, unframed, so such a step
    // can expect unsolicited bytes such as a break frame.
    std::vector<Step> steps; // after a programming select with the password accepted
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

// The faults are set only after the session is open, so the sign-on, option select and password
// exchanges are not affected by them.
TEST_P(Faults, ShapeTheAnswers) {
    QString error;
    EngineRig rig;
    rig.openProgramming("111111");
    rig.engine->setFaults(*FaultPlan::parse(QString::fromLatin1(GetParam().faults), &error));
    for (const Step &step : GetParam().steps) {
        const QByteArray expected = step.answer == Step::Acknowledge ? Ack
                                    : step.answer == Step::Negative  ? Nak
                                    : step.answer == Step::Data
                                        ? rig.frame(STX + step.answerData + ETX)
                                        : step.answerData;
        EXPECT_EQ(rig.exchange(rig.command(step.command, step.data)), expected) << step.command;
    }
}

// nak:2 refuses the next two answers and then answers normally. err:SNUMB:07 answers every read or
// write of SNUMB with ERR07 and leaves other addresses alone. break makes the meter send SOH B0
// ETX and its check byte instead of an answer and end the session. silent:1 allows one answer and
// then silence.
const FaultCase faultCases[] = {
    {"NakTwiceThenNormal",
     "nak:2",
     {{"R1", "SNUMB()", Step::Negative},
      {"R1", "SNUMB()", Step::Negative},
      {"R1", "SNUMB()", Step::Data, "SNUMB(0042)"}}},
    {"ErrorForOneAddressEveryTime",
     "err:SNUMB:07",
     {{"R1", "SNUMB()", Step::Data, "(ERR07)"},
      {"W1", "SNUMB(1)", Step::Data, "(ERR07)"},
      {"R1", "SNUMB()", Step::Data, "(ERR07)"},
      {"R1", "CONST()", Step::Data, "CONST(05000)"}}},
    {"BreakInsteadOfAnswer",
     "break",
     {{"W1", "CONST(1)", Step::Nothing,
       QByteArray("\x01"
                  "B0\x03"
                  "u")},
      {"R1", "CONST()", Step::Nothing}}},
    {"SilentAfterOneAnswer",
     "silent:1",
     {{"R1", "SNUMB()", Step::Data, "SNUMB(0042)"}, {"R1", "SNUMB()", Step::Nothing}}},
};

INSTANTIATE_TEST_SUITE_P(Meter, Faults, ::testing::ValuesIn(faultCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Faults on the messages of the session itself: the identification and the readout.
TEST(Faults, DropCorruptAndNoiseSpoilTheNextAnswerOnly) {
    QString error;
    MeterConfig config;
    config.faults = *FaultPlan::parse(QStringLiteral("drop,noise"), &error);
    EngineRig rig(config);
    EXPECT_EQ(rig.exchange("/?!\r\n"), QByteArray("\x7f\x1c\x55\x00\x6b\x7e", 6) + "/ABC5TESTM1\r");
    EXPECT_EQ(rig.exchange("/?!\r\n"), "/ABC5TESTM1\r\n");

    config.faults = *FaultPlan::parse(QStringLiteral("corrupt"), &error);
    EngineRig corrupt(config);
    corrupt.exchange("/?!\r\n");
    const QByteArray p0 = corrupt.exchange(QByteArray("\x06"
                                                      "051\r\n"));
    EXPECT_EQ(p0.chopped(1),
              corrupt.frame(SOH + QByteArray("P0") + STX + "(12345678)" + ETX).chopped(1));
    EXPECT_FALSE(iec::incomingCheckOk(p0, iec::CheckCode::Bcc));
}

struct FaultListCase {
    const char *name;
    const char *list;
    bool valid;
};

class FaultList : public ::testing::TestWithParam<FaultListCase> {};

// A list is valid exactly when a plan comes back and the error stays empty. A rejected list must
// leave a non-empty error naming the problem.
TEST_P(FaultList, ParsesOrNamesTheBadItem) {
    QString error;
    const auto plan = FaultPlan::parse(QString::fromLatin1(GetParam().list), &error);
    EXPECT_EQ(plan.has_value(), GetParam().valid);
    EXPECT_EQ(error.isEmpty(), GetParam().valid) << error.toStdString();
}

// Bare nak and silent are accepted. A nak count must be a number of at least 1. err needs both an
// address and a number, and 100 is refused where 07 and 12 pass. drop takes no argument.
const FaultListCase faultListCases[] = {
    {"Empty", "", true},
    {"All", "drop,corrupt,nak,nak:2,silent,silent:3,err:ET0PE:12,break,noise", true},
    {"Unknown", "drop,explode", false},
    {"ErrWithoutNumber", "err:ET0PE", false},
    {"ErrNumberTooBig", "err:ET0PE:100", false},
    {"NakZero", "nak:0", false},
    {"NakNotANumber", "nak:x", false},
    {"DropWithArgument", "drop:2", false},
};

INSTANTIATE_TEST_SUITE_P(Meter, FaultList, ::testing::ValuesIn(faultListCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One sign-on exchange logs exactly two entries, the received frame first. The answer is stamped
// 20000 µs, the default reaction time. readable() writes control bytes as their names in angle
// brackets and decodes cp1251 text back to Unicode.
TEST(FrameLog, NamesControlCharactersAndRecordsBothDirections) {
    EngineRig rig;
    rig.exchange("/?!\r\n");
    ASSERT_EQ(rig.log.entries().size(), 2);
    EXPECT_EQ(rig.log.entries()[0].direction, FrameLog::Direction::Received);
    EXPECT_EQ(FrameLog::readable(rig.log.entries()[1].bytes),
              QStringLiteral("/ABC5TESTM1<CR><LF>"));
    EXPECT_EQ(rig.log.entries()[1].timeUs, 20000); // the reaction time
    EXPECT_EQ(FrameLog::readable(QByteArray("\x01R1\x02") + cp("Ф") + "\x7f"),
              QStringLiteral("<SOH>R1<STX>Ф<DEL>"));
}

} // namespace

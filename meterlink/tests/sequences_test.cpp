// Whole exchanges of the session engine, each a script of host calls, meter answers and time,
// checked against the exact transcript of frames written, speed changes and host events.
#include "enginerig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Script = std::function<void(EngineRig &)>;

// One case of the parameterised suite. name becomes the test's name, bcc picks the check code,
// script drives the rig, and expected must equal the rig's log line for line.
struct Sequence {
    const char *name;
    // Copied into rig.bcc and passed to the engine's setCheckCode before the script runs. A case
    // with false writes frames with a different check after ETX.
    bool bcc;
    Script script;
    std::vector<std::string> expected;
};

// Frames without a check: cases wrap them in r.checked, or append one byte by hand to send a frame
// whose check is wrong.
QByteArray stx(const QByteArray &body) {
    return QByteArray(1, iec::STX) + body + iec::ETX;
}
QByteArray soh(const QByteArray &body) {
    return QByteArray(1, iec::SOH) + body + iec::ETX;
}
// Single-byte answers. The engine's classify looks only at the first byte for ACK and NAK.
const QByteArray kAck(1, iec::ACK);
const QByteArray kNak(1, iec::NAK);

// Sign-on and programming select at 9600 baud: the common opening of a list sequence.
void openProgramming(EngineRig &r) {
    // Only the meter's side is scripted here. The host's sign-on comes from the start call the
    // case made before.
    r.meter("/ABC5XYZ\r\n");
}

// The meter's P0 request with the operand "(12345678)". The list-write cases expect the host to be
// asked with exactly that text, parentheses included.
void passwordRequest(EngineRig &r) {
    r.meter(r.checked(soh("P0\x02(12345678)")));
}

// Shared opening of list and session cases: sign-on, identification "XYZ", select with speed digit
// 5 and mode 1, then the switch to 9600.
const std::vector<std::string> kSignOnProgramming = {"> /?!<CR><LF>", "E140 0 \"XYZ\"",
                                                     "> <ACK>051<CR><LF>", "BAUD 9600", "E300 5"};

// Whole transcript of a readout whose data block holds the single line "A(1)". The three noise
// cases expect this same result.
const std::vector<std::string> kReadoutOfA1 = {"> /?!<CR><LF>",
                                               "E140 0 \"XYZ\"",
                                               "> <ACK>050<CR><LF>",
                                               "BAUD 9600",
                                               "E300 5",
                                               "BAUD 300",
                                               "E300 0",
                                               "E410 0 \"A(1)<CR><LF>\" [A(1)]"};

// Takes a by value, so the shared prefixes stay unchanged when a case appends its own tail.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Sequence> kSequences = {
    {"ReadoutWithSpeedChange", true,
     [](EngineRig &r) {
         // A readout with speed change: the select carries the meter's speed digit, and the log
         // goes to 9600 after it and back to 300 once the block is handled.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABC5XYZ\r\n");
         r.meter(r.checked(stx("1.8.0(123.4)\r\nTIME_(12:30:00)\r\n!\r\n")));
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5",
      "BAUD 300", "E300 0",
      "E410 0 \"1.8.0(123.4)<CR><LF>TIME_(12:30:00)<CR><LF>\" [1.8.0(123.4)|TIME_(12:30:00)]"}},

    {"ReadoutWithoutSpeedChangeStaysAt300", true,
     [](EngineRig &r) {
         // The address "12345" appears between "/?" and "!". Without speed change the select
         // carries digit 0, and no BAUD line is written.
         EXPECT_TRUE(r.engine.startReadout("12345", false));
         r.meter("/ABC5XYZ\r\n");
         r.meter(r.checked(stx("A(1)\r\n!\r\n")));
     },
     {"> /?12345!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>000<CR><LF>", "E300 0", "E300 0",
      "E410 0 \"A(1)<CR><LF>\" [A(1)]"}},

    {"ListReadWithPassword", true,
     [](EngineRig &r) {
         // The password "777" goes out only after the meter's P0 request. Both data sets are read
         // in order, and the last line ends with an empty failure list.
         EXPECT_TRUE(r.engine.startListRead({"TIME_()", "DATE_()"}, "", "777"));
         openProgramming(r);
         passwordRequest(r);
         r.meter(kAck);
         r.meter(r.checked(stx("TIME_(12:30:00)")));
         r.meter(r.checked(stx("DATE_(25.12.05)")));
     },
     kSignOnProgramming + std::vector<std::string>{
         "> <SOH>P1<STX>(777)<ETX>|", "> <SOH>R1<STX>TIME_()<ETX>g",
         "> <SOH>R1<STX>DATE_()<ETX>V", "> <SOH>B0<ETX>u", "BAUD 300", "E300 5", "E300 0",
         "E410 0 \"TIME_(12:30:00)<CR><LF>DATE_(25.12.05)<CR><LF>\" "
         "[TIME_(12:30:00)|DATE_(25.12.05)] []"}},

    {"ListReadErrorAnswerGoesToFailures", true,
     [](EngineRig &r) {
         // The first request gets an error answer. It lands in the failure list as the data set,
         // the separator, and the reason cut at its closing parenthesis, and the list goes on with
         // TIME_().
         EXPECT_TRUE(r.engine.startListRead({"XXXXX()", "TIME_()"}, "", ""));
         openProgramming(r);
         passwordRequest(r);
         r.meter(r.checked(stx("(ERR12)")));
         r.meter(r.checked(stx("TIME_(12:30:00)")));
     },
     kSignOnProgramming + std::vector<std::string>{
         "> <SOH>R1<STX>XXXXX()<ETX><DC1>", "> <SOH>R1<STX>TIME_()<ETX>g", "> <SOH>B0<ETX>u",
         "BAUD 300", "E300 5", "E300 0",
         "E410 0 \"TIME_(12:30:00)<CR><LF>\" [TIME_(12:30:00)] [XXXXX()~~~(ERR12]"}},

    {"ListReadTwoNaksGiveUpTheRequest", true,
     [](EngineRig &r) {
         // The first NAK makes the engine resend the same read. The second gives up TIME_() with
         // the no-description reason and moves on to DATE_().
         EXPECT_TRUE(r.engine.startListRead({"TIME_()", "DATE_()"}, "", ""));
         openProgramming(r);
         passwordRequest(r);
         r.meter(kNak);
         r.meter(kNak);
         r.meter(r.checked(stx("DATE_(25.12.05)")));
     },
     kSignOnProgramming + std::vector<std::string>{
         "> <SOH>R1<STX>TIME_()<ETX>g", "> <SOH>R1<STX>TIME_()<ETX>g",
         "> <SOH>R1<STX>DATE_()<ETX>V", "> <SOH>B0<ETX>u", "BAUD 300", "E300 5", "E300 0",
         "E410 0 \"DATE_(25.12.05)<CR><LF>\" [DATE_(25.12.05)] [TIME_()~~~<Нет описания>]"}},

    {"ListWriteAsksThePassword", true,
     [](EngineRig &r) {
         // The hook sees the P0 operand and replaces it. The engine wraps the reply in
         // parentheses, so the frame carries "(secret)".
         r.onAskPassword = [](QByteArray &text) {
             EXPECT_EQ(text, "(12345678)");
             text = "secret";
         };
         EXPECT_TRUE(r.engine.startListWrite({"TIME_(12:00:00)"}, "", "", true, true));
         openProgramming(r);
         passwordRequest(r);
         r.meter(kAck);
         r.meter(kAck);
     },
     kSignOnProgramming + std::vector<std::string>{
         "E200 0 \"(12345678)\"", "> <SOH>P1<STX>(secret)<ETX>]",
         "> <SOH>W1<STX>TIME_(12:00:00)<ETX><ETX>", "> <SOH>B0<ETX>u", "BAUD 300", "E300 5",
         "E300 0", "E410 0 [] []"}},

    {"ListWriteRefusedPasswordEndsWith20", true,
     [](EngineRig &r) {
         // The host's reply "---" refuses the password. No password or write frame is written, and
         // the exchange ends with a break.
         r.onAskPassword = [](QByteArray &text) { text = "---"; };
         EXPECT_TRUE(r.engine.startListWrite({"TIME_(12:00:00)"}, "", "", true, true));
         openProgramming(r);
         passwordRequest(r);
     },
     kSignOnProgramming + std::vector<std::string>{"E200 0 \"(12345678)\"", "> <SOH>B0<ETX>u",
                                                   "BAUD 300", "E300 5", "E300 0", "E530 20"}},

    {"ListWriteWithoutAskingWritesAtOnce", true,
     [](EngineRig &r) {
         // With no password and no asking, the write follows P0 at once. The meter's break after
         // it ends the exchange without any break written by the host.
         EXPECT_TRUE(r.engine.startListWrite({"TIME_(12:00:00)"}, "", "", false, true));
         openProgramming(r);
         passwordRequest(r);
         r.meter(soh("B0") + QByteArray("u"));
     },
     kSignOnProgramming + std::vector<std::string>{"> <SOH>W1<STX>TIME_(12:00:00)<ETX><ETX>",
                                                   "BAUD 300", "E300 0", "E530 50"}},

    {"CollectorWrite", true,
     [](EngineRig &r) {
         // After the meter acknowledges the collector select, all lines go in one STX block. The
         // second ACK ends the exchange.
         EXPECT_TRUE(r.engine.startCollectorWrite({"PASSW(1)", "TMPL(2)"}, true));
         r.meter("/DCU5DCU4100\r\n");
         r.meter(kAck);
         r.meter(kAck);
     },
     {"> /?!<CR><LF>", "E140 0 \"DCU4100\"", "> <ACK>052<CR><LF>", "BAUD 9600", "E300 5",
      "> <STX>PASSW(1)<CR><LF>TMPL(2)<CR><LF>!<CR><LF><ETX>9", "E120 0", "BAUD 300",
      "E300 0"}},

    {"OpenSession", true,
     [](EngineRig &r) {
         // In an open session each frame comes from a host call. P0, ACK, NAK and the answers are
         // only reported, and even an error answer leaves the session open until closeSession
         // writes the break.
         EXPECT_TRUE(r.engine.openSession(""));
         openProgramming(r);
         passwordRequest(r);
         EXPECT_TRUE(r.engine.sendReadCommand("TIME_()"));
         r.meter(r.checked(stx("TIME_(12:30:00)")));
         EXPECT_TRUE(r.engine.sendWriteCommand("TIME_(12:00:00)"));
         r.meter(kAck);
         EXPECT_TRUE(r.engine.sendWriteCommand("TIME_(12:00:00)"));
         r.meter(kNak);
         EXPECT_TRUE(r.engine.sendPassword("1"));
         passwordRequest(r);
         EXPECT_TRUE(r.engine.sendReadCommand("XXXXX()"));
         r.meter(r.checked(stx("(ERR12)")));
         r.engine.closeSession();
     },
     kSignOnProgramming + std::vector<std::string>{
         "E180 0", "> <SOH>R1<STX>TIME_()<ETX>g", "E410 0 [TIME_(12:30:00)] []",
         "> <SOH>W1<STX>TIME_(12:00:00)<ETX><ETX>", "E150 0", "> <SOH>W1<STX>TIME_(12:00:00)<ETX><ETX>",
         "E160 0", "> <SOH>P1<STX>(1)<ETX><BS>", "E180 0", "> <SOH>R1<STX>XXXXX()<ETX><DC1>",
         "E530 112", "> <SOH>B0<ETX>u", "BAUD 300", "E300 5", "E300 0"}},

    {"RawCommandBcc", true,
     [](EngineRig &r) {
         // The raw text is written as given, plus a check. Only the body between STX and ETX+check
         // is reported.
         EXPECT_TRUE(r.engine.sendCommand("/?!\x01R1\x02TIME_()\x03", true));
         r.meter(r.checked(stx("TIME_(12:30:00)")));
     },
     {"> /?!<SOH>R1<STX>TIME_()<ETX>g", "E400 0 \"TIME_(12:30:00)\""}},

    {"RawCommandCrc", false,
     [](EngineRig &r) {
         // The same exchange with the CRC setting: only the check bytes after ETX in the written
         // frame differ.
         EXPECT_TRUE(r.engine.sendCommand("/?!\x01R1\x02TIME_()\x03", true));
         r.meter(r.checked(stx("TIME_(12:30:00)")));
     },
     {"> /?!<SOH>R1<STX>TIME_()<ETX><DC1>w", "E400 0 \"TIME_(12:30:00)\""}},

    {"RawCommandOutlivesAnIdentificationMessage", true,
     [](EngineRig &r) {
         // The identification message in between is passed over. The data answer that follows is
         // still reported.
         EXPECT_TRUE(r.engine.sendCommand("/?!\x01R1\x02TIME_()\x03", true));
         r.meter("/ABC5XYZ\r\n");
         r.meter(r.checked(stx("TIME_(12:30:00)")));
     },
     {"> /?!<SOH>R1<STX>TIME_()<ETX>g", "E400 0 \"TIME_(12:30:00)\""}},

    {"RawCommandAnsweredByBreakEndsWithNoAnswer", true,
     [](EngineRig &r) {
         // The meter's break does not end the wait. Advancing 3000 lets the answer timer run out,
         // and the last line is the no-answer event.
         EXPECT_TRUE(r.engine.sendCommand("/?!\x01R1\x02TIME_()\x03", true));
         r.meter(soh("B0") + QByteArray("u"));
         r.advance(3000);
     },
     {"> /?!<SOH>R1<STX>TIME_()<ETX>g", "E520 0"}},

    {"ModemAnswersOnlyReachTheMonitorCopy", true,
     [](EngineRig &r) {
         // In modem mode the meter's reply produces no log line, and no timer event appears even
         // after 10000.
         r.engine.setModemMode(true);
         EXPECT_TRUE(r.engine.sendModemCommand("ATZ\r"));
         r.meter("OK\r\n");
         r.advance(10000);
     },
     {"> ATZ<CR>"}},

    {"SignOnWithLetterForSpeedIs10", true,
     [](EngineRig &r) {
         // The speed position holds a letter rather than a digit. No select is written, and the
         // exchange ends at the start speed.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABCXXYZ\r\n");
     },
     {"> /?!<CR><LF>", "E300 0", "E530 10"}},

    {"ErrorAnswerToReadoutSelectBreaksThen103", true,
     [](EngineRig &r) {
         // An error answer to the readout select writes a break, returns to 300, and reports the
         // meter's error.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABC5XYZ\r\n");
         r.meter(r.checked(stx("(ERR3)")));
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5",
      "> <SOH>B0<ETX>u", "BAUD 300", "E300 5", "E530 103"}},

    {"WrongCheckOnDataMessageSendsNoBreak", true,
     [](EngineRig &r) {
         // 0x7f stands where r.checked would put the check. This data message fails its check, and
         // no break is written.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABC5XYZ\r\n");
         r.meter(stx("A(1)\r\n!\r\n") + QByteArray("\x7f"));
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5",
      "E530 30", "BAUD 300", "E300 0"}},

    {"WrongCheckOnCommandMessageSendsBreak", true,
     [](EngineRig &r) {
         // The P0 request fails its check. The error is reported first, then the break is written.
         EXPECT_TRUE(r.engine.startListRead({"TIME_()"}, "", ""));
         openProgramming(r);
         r.meter(soh("P0\x02(1)") + QByteArray("\x7f"));
     },
     kSignOnProgramming + std::vector<std::string>{"E530 30", "> <SOH>B0<ETX>u", "BAUD 300",
                                                   "E300 5", "E300 0"}},

    {"AnswerTimerExpiryIs520", true,
     [](EngineRig &r) {
         // 2999 stays short of the timer. The partial STX block never completes, so the next 3000
         // lets the timer end the exchange.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABC5XYZ\r\n");
         r.advance(2999);
         r.meter("\x02partial");
         r.advance(3000);
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5",
      "BAUD 300", "E520 0"}},

    {"LineErrorIs300Then510", true,
     [](EngineRig &r) {
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("/ABC5XYZ\r\n");
         // The mask is reported as given. The second error arrives after the exchange has already
         // ended.
         r.port.lineError(0x0004);
         r.port.lineError(0x0008); // idle now: ignored
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5",
      "BAUD 300", "E300 5", "E510 4"}},

    {"FewerBytesThanAnnouncedIs510With0", true,
     [](EngineRig &r) {
         EXPECT_TRUE(r.engine.startReadout("", true));
         // The port announces 10 bytes but delivers 3. The short read ends the exchange with mask
         // 0.
         r.port.deliver("/AB", 10);
     },
     {"> /?!<CR><LF>", "E510 0", "E300 0"}},

    {"EchoSplitOverChunksIsRemoved", true,
     [](EngineRig &r) {
         EXPECT_TRUE(r.engine.startReadout("", true));
         // The echo of "/?!\r\n" arrives over two chunks, the second also holding the start of the
         // identification. It is removed before the answer is classified.
         r.meter({"/?", "!\r\n/AB", "C5XYZ\r\n"});
     },
     {"> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>050<CR><LF>", "BAUD 9600", "E300 5"}},

    {"PasswordTimeoutDuringTheHostsDialogIsReportedOnce", true,
     [](EngineRig &r) {
         // The hook advances time inside the host's dialog, so the timer fires before the password
         // is given. The log still holds one error line.
         r.onAskPassword = [&r](QByteArray &text) {
             r.advance(5000); // the host's dialog runs the event loop past the answer timer
             text = "late";
         };
         EXPECT_TRUE(r.engine.startListWrite({"TIME_(12:00:00)"}, "", "", true, true));
         openProgramming(r);
         passwordRequest(r);
     },
     kSignOnProgramming + std::vector<std::string>{"E200 0 \"(12345678)\"", "> <SOH>B0<ETX>u",
                                                   "BAUD 300", "E300 5", "E300 0", "E530 20"}},

    {"PasswordRefusedTwiceIs50", true,
     [](EngineRig &r) {
         // The password "9" is refused twice: the engine writes the same password frame twice,
         // then a break.
         EXPECT_TRUE(r.engine.startListRead({"TIME_()"}, "", "9"));
         openProgramming(r);
         passwordRequest(r);
         r.meter(kNak);
         r.meter(kNak);
     },
     kSignOnProgramming + std::vector<std::string>{"> <SOH>P1<STX>(9)<ETX><DLE>",
                                                   "> <SOH>P1<STX>(9)<ETX><DLE>", "> <SOH>B0<ETX>u",
                                                   "BAUD 300", "E300 5", "E300 0", "E530 50"}},

    {"OpenSessionProposesStartSpeedAfterNoChangeWrite", true,
     [](EngineRig &r) {
         // openSession does not touch the speed-change flag, so after this write without speed
         // change the select carries the start digit 0.
         EXPECT_TRUE(r.engine.startListWrite({"A()"}, "", "", false, false));
         r.advance(3000);
         EXPECT_TRUE(r.engine.openSession(""));
         r.meter("/ABC5XYZ\r\n");
     },
     {"> /?!<CR><LF>", "E520 0", "> /?!<CR><LF>", "E140 0 \"XYZ\"", "> <ACK>001<CR><LF>",
      "E300 0"}},

    // Noise in front of the identification (the ETX and check of an earlier readout, an optical
    // head waking the meter) does not hide it; nor does the echo of the sign-on behind the noise.
    {"NoiseBeforeTheIdentification", true,
     [](EngineRig &r) {
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter("\x03\x41/ABC5XYZ\r\n");
         r.meter(r.checked(stx("A(1)\r\n!\r\n")));
     },
     kReadoutOfA1},
    {"NoiseInChunksOfItsOwnAndEcho", true,
     [](EngineRig &r) {
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter({"\x03", "\x7f\xff/?", "!\r\n", "\x41/AB", "C5XYZ\r\n"});
         r.meter(r.checked(stx("A(1)\r\n!\r\n")));
     },
     kReadoutOfA1},
    {"StaleIdentificationBeforeTheNewOne", true,
     [](EngineRig &r) {
         // A partial identification is followed by a full one in the next chunk. Only the full one
         // counts.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter({"/ABC5X", "/ABC5XYZ\r\n"});
         r.meter(r.checked(stx("A(1)\r\n!\r\n")));
     },
     kReadoutOfA1},

    {"AnswerNotFittingTheFrameIs40", true,
     [](EngineRig &r) {
         // An ACK as the answer to the sign-on ends the exchange with a break, and no select is
         // written.
         EXPECT_TRUE(r.engine.startReadout("", true));
         r.meter(kAck);
     },
     {"> /?!<CR><LF>", "> <SOH>B0<ETX>u", "E300 0", "E300 0", "E530 40"}},
};

// gtest prints a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Sequence &s, std::ostream *os) {
    *os << s.name;
}

class SequenceTest : public ::testing::TestWithParam<Sequence> {};

// A fresh rig for each case. The check code is set before the script, because every checked frame
// depends on it.
TEST_P(SequenceTest, Transcript) {
    EngineRig rig;
    rig.bcc = GetParam().bcc;
    rig.engine.setCheckCode(rig.bcc);
    GetParam().script(rig);
    EXPECT_EQ(rig.log, GetParam().expected);
}

// The case name becomes the test's name, so names must be unique and contain only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

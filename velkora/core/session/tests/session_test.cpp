// The exchange session without any window: a scripted driver records every call, the test
// delivers the driver's host events, and what the session reports is recorded from its signals.
#include "meterlink/meterlink.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/sessionprompts.h"

#include <QCoreApplication>

#include <functional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Operation = ExchangeState::Operation;

// Records the driver calls; refuses them while `accept` is false.
class ScriptedDriver : public ExchangeDriver {
public:
    // Each override turns its call into one readable line and returns `accept`. The exceptions are
    // setStartBaudRate, which answers with `acceptSpeed` so that a refused speed can be tested on
    // its own, and the void calls, which only record. Boolean arguments print as 0 or 1, as the
    // expected call lists show.
    bool setPortOpen(const QString &device) override {
        return record(QStringLiteral("open ") + device);
    }
    void setPortClose() override { record(QStringLiteral("close port")); }
    bool setStartBaudRate(int index) override {
        record(QStringLiteral("speed %1").arg(index));
        return acceptSpeed;
    }
    void setRtsControl(bool direct) override { record(QStringLiteral("rts %1").arg(direct)); }
    void setCheckCode(iec::CheckCode code) override {
        record(QStringLiteral("check ") + nameOf(code));
    }
    bool setTimerInterval(int ms) override { return record(QStringLiteral("timer %1").arg(ms)); }
    bool sendAutoDataReadOut(const QByteArray &address, bool changeSpeed) override {
        return record(
            QStringLiteral("readout %1 %2").arg(QString::fromLatin1(address)).arg(changeSpeed));
    }
    bool sendAutoReadSomeData(const QStringList &requests, const QByteArray &,
                              const QByteArray &) override {
        return record(QStringLiteral("read some ") + requests.join(u' '));
    }
    bool sendAutoProgramming(const QStringList &requests, const QByteArray &,
                             const QByteArray &password, bool, bool) override {
        return record(QStringLiteral("program ") + requests.join(u' ') +
                      QStringLiteral(" password ") + QString::fromLatin1(password));
    }
    bool sendAutoProgDcu(const QStringList &lines, bool) override {
        return record(QStringLiteral("collector ") + lines.join(u' '));
    }
    // The command is percent-encoded, so control bytes in the frame appear as %01, %02 and so on
    // and compare as plain text.
    bool sendCommand(const QByteArray &text, bool) override {
        return record(QStringLiteral("command ") + QString::fromLatin1(text.toPercentEncoding()));
    }
    bool openSession(const QByteArray &) override { return record(QStringLiteral("session")); }
    bool sendReadCommand(const QByteArray &dataSet) override {
        return record(QStringLiteral("read ") + QString::fromLatin1(dataSet));
    }
    void closeSession() override { record(QStringLiteral("close session")); }
    // Recorded apart from `calls`; an empty optional means the configured check code, written
    // "configured".
    void useCheckCodeOfType(std::optional<iec::CheckCode> code) override {
        checkCodes.append(code ? nameOf(*code) : QStringLiteral("configured"));
    }
    // Every code other than Xor or Crc prints as "bcc".
    static QString nameOf(iec::CheckCode code) {
        return code == iec::CheckCode::Xor   ? QStringLiteral("xor")
               : code == iec::CheckCode::Crc ? QStringLiteral("crc")
                                             : QStringLiteral("bcc");
    }

    bool record(const QString &call) {
        calls.append(call);
        return accept;
    }

    QStringList calls;
    QStringList checkCodes; // useCheckCodeOfType, in order
    bool accept = true;
    bool acceptSpeed = true;
    int openResult = 0;
};

// Always answers "042" and "777777" and counts both questions in `asked`. `answer` false acts as
// the user cancelling. confirmBufferReplace counts its questions and refuses replacement while
// `keepBuffer` is set.
class Prompts : public SessionPrompts {
public:
    bool askIdentifier(QByteArray &identifier) override {
        identifier = "042";
        ++asked;
        return answer;
    }
    bool askPassword(QString &password) override {
        password = QStringLiteral("777777");
        ++asked;
        return answer;
    }
    bool confirmBufferReplace() override {
        ++bufferQuestions;
        return keepBuffer ? false : true;
    }
    bool keepBuffer = false;
    int bufferQuestions = 0;
    bool answer = true;
    int asked = 0;
};

class Session : public ::testing::Test {
protected:
    // The options source copies mOptions at each call, so tests that change mOptions after
    // construction affect the next start. identDialog is off so that no start asks by default.
    // Every signal becomes one text in mReported, and a failure's kind is written as its int.
    Session() {
        mSession.setOptionsSource([this] { return mOptions; });
        mOptions.identDialog = false;
        const auto note = [this](const QString &what) { mReported.append(what); };
        QObject::connect(&mSession, &ExchangeSession::begun,
                         [=](const QString &a) { note(QStringLiteral("begun ") + a); });
        QObject::connect(&mSession, &ExchangeSession::startFailed,
                         [=](const QString &m) { note(QStringLiteral("start failed ") + m); });
        QObject::connect(&mSession, &ExchangeSession::failed, [=](const SessionFailure &f) {
            note(QStringLiteral("failed %1 ").arg(int(f.kind)) + f.message);
        });
        QObject::connect(&mSession, &ExchangeSession::completed, [=] { note("completed"); });
        QObject::connect(&mSession, &ExchangeSession::fullReadDone, [=] { note("full read"); });
        QObject::connect(&mSession, &ExchangeSession::listReadDone,
                         [=](const QStringList &a, const QString &c, const QStringList &f) {
                             note(QStringLiteral("list ") + c + u':' + a.join(u',') + u'/' +
                                  f.join(u','));
                         });
        QObject::connect(&mSession, &ExchangeSession::programmingDone,
                         [=](int count, const QStringList &f) {
                             note(QStringLiteral("programmed %1/").arg(count) + f.join(u','));
                         });
        QObject::connect(&mSession, &ExchangeSession::informationDone,
                         [=](const QString &type, const QStringList &a) {
                             note(QStringLiteral("information ") + type + u':' + a.join(u','));
                         });
        QObject::connect(&mSession, &ExchangeSession::collectorProgrammed,
                         [=] { note("collector"); });
        QObject::connect(&mSession, &ExchangeSession::cancelled, [=] { note("cancelled"); });
        QObject::connect(&mSession, &ExchangeSession::ended, [=] { note("ended"); });
        QObject::connect(&mSession, &ExchangeSession::progressChanged,
                         [this](qint64 done, qint64 total) {
                             mProgress.append(QStringLiteral("%1/%2").arg(done).arg(total));
                         });
    }

    // Delivers one host event directly, as the driver would from its callbacks.
    void event(int code, int value = 0, QByteArray text = {}, QStringList first = {},
               QStringList second = {}) {
        HostEvent e{code, value, std::move(text), std::move(first), std::move(second)};
        mSession.hostEvent(e);
    }
    // Some next steps, such as the next quick-read frame or information request, are posted.
    // Twenty rounds let a chain of posted steps, each posting the next, run through.
    void letPostedEventsRun() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::sendPostedEvents();
    }

    ScriptedDriver mDriver;
    DataBuffer mBuffer;
    ExchangeOptions mOptions;
    // Descriptions of meter types come from this home directory; the information and readout-size
    // tests rely on the one for kx410v6_3.
    ExchangeSession mSession{mDriver, mBuffer, qEnvironmentVariable("VELKORA_HOME")};
    QStringList mReported;
    QStringList mProgress;
};

// The identifier "17" goes into the readout call, and the speed change is requested (1). The
// counters add up the sent frame's 7 bytes "/?17!\r\n" and the received chunk's 1+15+2 = 18 bytes.
// The sign-on answer becomes the buffer's meter type, and the finished lines fill it, leaving it
// filled and modified.
TEST_F(Session, FullReadFillsTheBufferWithTheMetersTypeAndLines) {
    mOptions.identifier = "17";
    mSession.readMeter();
    EXPECT_TRUE(mSession.isBusy());
    event(EvFrameSent, 0, "/?17!\r\n");
    event(EvSignOnAnswer, 0, "kx410v6_3");
    event(EvChunkReceived, 0, "\x02TIME_(12:00:00)\r\n");
    event(EvFinished, 0, "TIME_(12:00:00)", {QStringLiteral("TIME_(12:00:00)")});
    EXPECT_EQ(mDriver.calls, QStringList{QStringLiteral("readout 17 1")});
    EXPECT_EQ(mReported, (QStringList{"begun " + exchangemessages::kActionFullRead, "completed",
                                      "full read", "ended"}));
    EXPECT_EQ(mBuffer.meterType, QStringLiteral("kx410v6_3"));
    EXPECT_EQ(mBuffer.lines, QStringList{QStringLiteral("TIME_(12:00:00)")});
    EXPECT_TRUE(mBuffer.filled && mBuffer.modified);
    EXPECT_EQ(mSession.state().transmitted, 7);
    EXPECT_EQ(mSession.state().received, 18);
    EXPECT_FALSE(mSession.isBusy());
}

// The first element is the configuration's name and is not sent; the rest are the requests. Of
// EvFinished's two lists, the first holds answers and the second failures. mid(1) skips the
// "begun" line.
TEST_F(Session, SelectiveReadReportsItsConfigurationAnswersAndFailures) {
    mSession.selectiveRead(
        {QStringLiteral("Месячные"), QStringLiteral("TIME_()"), QStringLiteral("XXXXX()")});
    event(EvFinished, 0, {}, {QStringLiteral("TIME_(12:00:00)")},
          {QStringLiteral("XXXXX()~~~(ERR12)")});
    EXPECT_EQ(mDriver.calls, QStringList{QStringLiteral("read some TIME_() XXXXX()")});
    EXPECT_EQ(
        mReported.mid(1),
        (QStringList{"completed", "list Месячные:TIME_(12:00:00)/XXXXX()~~~(ERR12)", "ended"}));
}

// Without dialogs the options password is sent. With prompts set and both dialogs on, two
// questions are asked, and the asked password "777777" replaces the options one.
TEST_F(Session, ProgrammingSendsTheOptionsPasswordOrTheAskedOne) {
    mOptions.password = QStringLiteral("503218");
    mSession.program({QStringLiteral("TAVER(30)")});
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("program TAVER(30) password 503218"));
    event(EvFinished, 0, {}, {}, {QStringLiteral("TAVER(30)~~~(ERR15)")});
    EXPECT_TRUE(mReported.contains(QStringLiteral("programmed 1/TAVER(30)~~~(ERR15)")));

    Prompts prompts;
    mSession.setPrompts(&prompts);
    mOptions.passwordDialog = true;
    mOptions.identDialog = true;
    mSession.program({QStringLiteral("TAVER(15)")});
    EXPECT_EQ(prompts.asked, 2);
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("program TAVER(15) password 777777"));
}

// A cancelled identifier question leaves no driver call and no signal, not even "begun", for both
// kinds of start.
TEST_F(Session, ACancelledQuestionStartsNothing) {
    Prompts prompts;
    prompts.answer = false;
    mSession.setPrompts(&prompts);
    mOptions.identDialog = true;
    mSession.readMeter();
    mSession.selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()")});
    EXPECT_TRUE(mDriver.calls.isEmpty());
    EXPECT_TRUE(mReported.isEmpty());
    EXPECT_FALSE(mSession.isBusy());
}

// Only the first request is sent at first; its command carries the sign-on with identifier 5 in
// front of the R1 frame. The next command goes out only after the first raw answer. A multi-value
// answer is split at CR LF into lines, all of them answers. After the second answer the run
// completes and the operation returns to None.
TEST_F(Session, QuickReadSendsOneFramePerRequestAndGathersTheAnswers) {
    mOptions.identifier = "5";
    mSession.quickRead(
        {QStringLiteral("Быстро"), QStringLiteral("TIME_()"), QStringLiteral("DATE_()")});
    letPostedEventsRun();
    ASSERT_EQ(mDriver.calls.size(), 1);
    EXPECT_EQ(mDriver.calls[0],
              QStringLiteral("command ") +
                  QString::fromLatin1(QByteArray("/?5!\x01R1\x02TIME_()\x03").toPercentEncoding()));
    event(EvRawAnswer, 0, "TIME_(12:00:00)");
    letPostedEventsRun();
    // A multi-value answer: its lines are those a read in a session gives.
    event(EvRawAnswer, 0, "POWEP(4.215)\r\n(3.876)\r\n(12.621)\r\n");
    letPostedEventsRun();
    EXPECT_EQ(mDriver.calls.size(), 2);
    EXPECT_EQ(mReported.mid(1),
              (QStringList{"completed",
                           "list Быстро:TIME_(12:00:00),POWEP(4.215),(3.876),(12.621)/", "ended"}));
    EXPECT_EQ(mSession.state().operation, Operation::None);
}

// After the sign-on and the password request, the info requests of the type's description are read
// one at a time, each after the previous EvFinished. The session is closed after the sixth. Only
// "information" and "ended" are reported here: no "begun" and no "completed".
TEST_F(Session, InformationReadsTheInfoRequestsOfTheSignedOnTypeOneByOne) {
    mSession.information();
    event(EvSignOnAnswer, 0, "kx410v6_3");
    event(EvPasswordRequest);
    letPostedEventsRun();
    const QStringList requests{"IDPAS()", "SNUMB()", "MODEL()", "DATE_()", "TIME_()", "STAT_()"};
    QStringList answers;
    for (const QString &request : requests) {
        EXPECT_EQ(mDriver.calls.last(), QStringLiteral("read ") + request);
        answers.append(request.left(5) + QStringLiteral("(1)"));
        event(EvFinished, 0, {}, {answers.last()});
        letPostedEventsRun();
    }
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    EXPECT_EQ(mReported, (QStringList{QStringLiteral("information kx410v6_3:") + answers.join(u','),
                                      "ended"}));
    EXPECT_FALSE(mSession.isBusy());
}

// A data buffer holding a full read not yet saved.
class UnsavedBuffer : public Session {
protected:
    // The buffer holds a full read of kx410v6_3 marked filled and modified, and the prompts are
    // set so the buffer question can be asked.
    UnsavedBuffer() {
        mBuffer.lines = QStringList{QStringLiteral("IDPAS(41000123)")};
        mBuffer.meterType = QStringLiteral("kx410v6_3");
        mBuffer.filled = mBuffer.modified = true;
        mSession.setPrompts(&mPrompts);
    }
    void expectBufferAsBefore() {
        EXPECT_EQ(mBuffer.lines, QStringList{QStringLiteral("IDPAS(41000123)")});
        EXPECT_EQ(mBuffer.meterType, QStringLiteral("kx410v6_3"));
        EXPECT_TRUE(mBuffer.filled && mBuffer.modified);
    }
    Prompts mPrompts;
};

// Both reads ask and are refused, so two questions are asked and nothing reaches the driver. Once
// allowed, a selective read replaces the lines but leaves `modified` false. The next full read
// therefore asks nothing, so the count stays 3, and it is sent, which makes two driver calls in
// all.
TEST_F(UnsavedBuffer, AReadThatWouldReplaceItAsksAndNoKeepsItWithNothingSent) {
    mPrompts.keepBuffer = true;
    mSession.readMeter();
    mSession.selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()")});
    EXPECT_EQ(mPrompts.bufferQuestions, 2);
    EXPECT_TRUE(mDriver.calls.isEmpty());
    EXPECT_FALSE(mSession.isBusy());
    expectBufferAsBefore();

    mPrompts.keepBuffer = false;
    mSession.selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()")});
    event(EvFinished, 0, {}, {QStringLiteral("TIME_(12:00:00)")});
    EXPECT_EQ(mBuffer.lines, QStringList{QStringLiteral("TIME_(12:00:00)")});
    // Its answers stand in the window of its results: a read after it asks nothing.
    EXPECT_TRUE(mBuffer.filled);
    EXPECT_FALSE(mBuffer.modified);
    mSession.readMeter();
    EXPECT_EQ(mPrompts.bufferQuestions, 3);
    EXPECT_EQ(mDriver.calls.size(), 2);
}

// Information, quick read and programming each run to their end. None of them asks the buffer
// question or changes the lines, type or flags.
TEST_F(UnsavedBuffer, InformationQuickReadAndProgrammingLeaveItAsItWas) {
    mSession.information();
    event(EvSignOnAnswer, 0, "kx410v6_3");
    event(EvChunkReceived, 0, "x");
    event(EvPasswordRequest);
    letPostedEventsRun();
    for (int i = 0; i < 6; ++i) {
        event(EvFinished, 0, {}, {QStringLiteral("IDPAS(1)")});
        letPostedEventsRun();
    }
    ASSERT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    expectBufferAsBefore();

    mSession.quickRead({QString(), QStringLiteral("TIME_()")});
    letPostedEventsRun();
    event(EvChunkReceived, 0, "x");
    event(EvRawAnswer, 0, "TIME_(12:00:00)");
    letPostedEventsRun();
    expectBufferAsBefore();

    mSession.program({QStringLiteral("TAVER(30)")});
    event(EvSpeed, 5);
    event(EvFinished, 0, {}, {}, {});
    expectBufferAsBefore();
    EXPECT_EQ(mPrompts.bufferQuestions, 0);
    EXPECT_FALSE(mSession.isBusy());
}

// A type name holding a path is not taken as a plain type, so no info requests are found. The
// session is closed and a NoData failure is reported first.
TEST_F(Session, InformationOfATypeNamingNoFileEndsWithNoData) {
    mSession.information();
    event(EvSignOnAnswer, 0, "../Ini/kx410v6_3");
    event(EvPasswordRequest);
    letPostedEventsRun();
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    EXPECT_EQ(mReported.first(),
              QStringLiteral("failed %1 ").arg(int(SessionFailure::Kind::NoData)) +
                  exchangemessages::noDataToRead());
}

// A meter type whose description names its check code (DATA, CHECKCODE) is spoken to in it from
// its identification on; any other type, and a name that is no plain type, in the configured one.
TEST(SessionCheckCode, FollowsTheDescriptionOfTheSignedOnType) {
    // A temporary home with descriptions under Config/Ini/<type>.ini, one for each case.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Config/Ini")));
    const auto describe = [&](const char *type, const QByteArray &text) {
        QFile file(home.filePath(QStringLiteral("Config/Ini/") + QLatin1String(type) +
                                 QStringLiteral(".ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // The cases are lowercase "xor"; uppercase "CRC", which is recognised too; a description
    // without CHECKCODE; an unknown value; and a path-shaped name that is refused although
    // Standard.ini exists. Each sign-on gives exactly one useCheckCodeOfType call.
    describe("Standard", "[DATA]\r\nCHECKCODE=xor\r\n");
    describe("WithCrc", "[DATA]\r\nCHECKCODE=CRC\r\nIDEN=IDPAS\r\n");
    describe("Plain", "[DATA]\r\nIDEN=IDPAS\r\n");
    describe("Unknown", "[DATA]\r\nCHECKCODE=md5\r\n");
    ScriptedDriver driver;
    DataBuffer buffer;
    ExchangeSession session(driver, buffer, home.path());
    for (const char *type : {"Standard", "WithCrc", "Plain", "Unknown", "../Ini/Standard"}) {
        HostEvent signOn{EvSignOnAnswer, 0, type, {}, {}};
        session.hostEvent(signOn);
    }
    EXPECT_EQ(driver.checkCodes,
              (QStringList{"xor", "crc", "configured", "configured", "configured"}));
}

// The event that ends the exchange, its value, and the failure kind it must be reported as.
struct FailureCase {
    const char *name;
    int code;
    int value;
    SessionFailure::Kind kind;
    const char *status;
};

class FinalFailure : public Session, public ::testing::WithParamInterface<FailureCase> {};

// The flags are set after the start so that the test sees the failure clear them. The three
// reports are "begun", the failure and "ended". The buffer keeps its lines.
TEST_P(FinalFailure, EndsTheExchangeClearsTheBufferFlagsAndKeepsItsLines) {
    mBuffer.lines = {QStringLiteral("TIME_(kept)")};
    mSession.readMeter();
    mBuffer.filled = mBuffer.modified = true;
    event(GetParam().code, GetParam().value);
    ASSERT_EQ(mReported.size(), 3);
    EXPECT_TRUE(mReported[1].startsWith(QStringLiteral("failed %1 ").arg(int(GetParam().kind))));
    EXPECT_EQ(mReported[2], QStringLiteral("ended"));
    EXPECT_FALSE(mBuffer.filled || mBuffer.modified);
    EXPECT_EQ(mBuffer.lines, QStringList{QStringLiteral("TIME_(kept)")});
    EXPECT_FALSE(mSession.isBusy());
    EXPECT_EQ(mSession.state().operation, Operation::None);
}

// A value of 0 with the receive error counts as a short answer, and LeFraming as a line error;
// both are ReceiveError. Protocol error 112 is a meter's own error.
const FailureCase kFailures[] = {
    {"NoAnswer", EvNoAnswer, 0, SessionFailure::Kind::NoAnswer, "Тайм-аут!"},
    {"LineError", EvReceiveError, LeFraming, SessionFailure::Kind::ReceiveError, ""},
    {"ShortAnswer", EvReceiveError, 0, SessionFailure::Kind::ReceiveError, ""},
    {"MeterError", EvProtocolError, 112, SessionFailure::Kind::ProtocolError, ""},
};
INSTANTIATE_TEST_SUITE_P(Events, FinalFailure, ::testing::ValuesIn(kFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// Even before any sign-on answer, a protocol error inside the information exchange closes the
// session and ends it.
TEST_F(Session, AMeterErrorInsideTheInformationSessionClosesIt) {
    mSession.information();
    event(EvProtocolError, 112);
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    EXPECT_FALSE(mSession.isBusy());
}

// A negative answer to an info request is reported as protocol error 40, after which the session
// is closed.
TEST_F(Session, ARefusedRequestEndsAndClosesTheInformationSession) {
    mSession.information();
    event(EvSignOnAnswer, 0, "kx410v6_3");
    event(EvPasswordRequest);
    letPostedEventsRun();
    event(EvNegative);
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    EXPECT_EQ(
        mReported,
        (QStringList{QStringLiteral("failed %1 ").arg(int(SessionFailure::Kind::ProtocolError)) +
                         exchangemessages::protocolError(40),
                     "ended"}));
    EXPECT_FALSE(mSession.isBusy());
}

// With every driver call refused, each start reports startFailed and leaves the session idle. A
// full read gives sendFailed and programming gives writeFailed. The collector gives the message
// passed as programCollector's second argument.
TEST_F(Session, AFrameThatCannotBeSentEndsTheStart) {
    mDriver.accept = false;
    mSession.readMeter();
    mSession.program({QStringLiteral("TAVER(30)")});
    mSession.programCollector({QStringLiteral("PBLCK(1)")}, QStringLiteral("ERR710"));
    EXPECT_EQ(
        mReported.filter(QStringLiteral("start failed")),
        (QStringList{"start failed " + exchangemessages::sendFailed(),
                     "start failed " + exchangemessages::writeFailed(), "start failed ERR710"}));
    EXPECT_FALSE(mSession.isBusy());
}

// fromPlugin is set while the collector block runs and cleared when its acknowledgement ends the
// run.
TEST_F(Session, ACollectorBlockEndsWithItsAcknowledgement) {
    mSession.programCollector({QStringLiteral("PBLCK(1)")}, QStringLiteral("ERR710"));
    EXPECT_TRUE(mSession.state().fromPlugin);
    event(EvCollectorDone);
    EXPECT_EQ(mReported.mid(1), (QStringList{"collector", "ended"}));
    EXPECT_FALSE(mSession.state().fromPlugin);
}

// This driver delivers EvPortOpened with `result` synchronously from inside setPortOpen, before
// returning. openPort yields no failure for result 0. The line settings reach the driver in the
// order rts, check code, timer, start speed, and only then the open.
TEST_F(Session, OpeningAPortPassesTheLineSettingsAndReportsTheSystemError) {
    // The driver reports the open result as event 190 from inside SetPortOpen.
    class OpeningDriver : public ScriptedDriver {
    public:
        bool setPortOpen(const QString &device) override {
            ScriptedDriver::setPortOpen(device);
            HostEvent e{EvPortOpened, result, {}, {}, {}};
            session->hostEvent(e);
            return true;
        }
        ExchangeSession *session = nullptr;
        int result = 0;
    } driver;
    ExchangeSession session(driver, mBuffer, QString());
    driver.session = &session;
    LineSettings line;
    line.startSpeed = 5;
    line.checkCode = iec::CheckCode::Crc;
    line.rtsDirect = false;
    line.answerTimeoutMs = 900;
    EXPECT_FALSE(session.openPort(QStringLiteral("/dev/pts/3"), line));
    EXPECT_EQ(driver.calls,
              (QStringList{"rts 0", "check crc", "timer 900", "speed 5", "open /dev/pts/3"}));
    // A nonzero open result comes back as portOpenError with that system code, and a refused start
    // speed as startSpeedError.
    driver.result = 2;
    const auto failure = session.openPort(QStringLiteral("/dev/pts/3"), {});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, exchangemessages::portOpenError(2));
    driver.acceptSpeed = false;
    EXPECT_EQ(session.openPort(QStringLiteral("/dev/pts/3"), {})->message,
              exchangemessages::startSpeedError());
}

// While the first full read runs, every other start is ignored without any driver call. The empty
// identifier leaves two spaces in "readout  1". Once EvNoAnswer ends the run, a new read starts.
TEST_F(Session, NoSecondExchangeStartsWhileOneRuns) {
    mSession.readMeter();
    mSession.readMeter();
    mSession.selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()")});
    mSession.program({QStringLiteral("TAVER(30)")});
    mSession.information();
    EXPECT_EQ(mDriver.calls, QStringList{QStringLiteral("readout  1")});
    event(EvNoAnswer);
    mSession.readMeter();
    EXPECT_EQ(mDriver.calls.size(), 2);
}

// Cancel closes the session at once and reports "cancelled" and "ended". Events still arriving
// afterwards are ignored: the buffer keeps its old lines and `filled`. A cancel with nothing
// running reports nothing.
TEST_F(Session, CancelEndsAtOnceKeepsTheBufferAndIgnoresWhatStillArrives) {
    mBuffer.lines = {QStringLiteral("TIME_(old)")};
    mBuffer.meterType = QStringLiteral("kx410v6_3");
    mBuffer.filled = true;
    mSession.readMeter();
    event(EvChunkReceived, 0, "\x02TIME_(12:00:00)\r\n");
    mSession.cancel();
    event(EvFrameSent, 0,
          "\x01"
          "B0\x03q");
    event(EvNoAnswer);
    event(EvFinished, 0, {}, {QStringLiteral("TIME_(new)")});
    EXPECT_EQ(mDriver.calls.last(), QStringLiteral("close session"));
    EXPECT_EQ(mReported.mid(1), (QStringList{"cancelled", "ended"}));
    EXPECT_EQ(mBuffer.lines, QStringList{QStringLiteral("TIME_(old)")});
    EXPECT_TRUE(mBuffer.filled);
    EXPECT_FALSE(mSession.isBusy());
    mSession.cancel(); // nothing runs: nothing happens
    EXPECT_EQ(mReported.size(), 3);
}

// The total of 3 counts the requests without the configuration name. The sign-on and password
// frames do not count; only request frames do. EvFinished sets the progress to the full 3/3,
// although the third request frame was never reported as sent.
TEST_F(Session, ListReadProgressCountsTheRequestFramesSent) {
    mSession.selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()"),
                            QStringLiteral("DATE_()"), QStringLiteral("TAVER()")});
    event(EvFrameSent, 0, "/?!\r\n");
    event(EvFrameSent, 0, "\x01P1\x02(503218)\x03a");
    for (const char *frame : {"\x01R1\x02TIME_()\x03a", "\x01R1\x02"
                                                        "DATE_()\x03a"})
        event(EvFrameSent, 0, frame);
    EXPECT_EQ(mProgress, (QStringList{"1/3", "2/3"}));
    event(EvFinished, 0, {}, {QStringLiteral("TIME_(1)")});
    EXPECT_EQ(mProgress.last(), QStringLiteral("3/3"));
}

// Before any read of the type, the estimate comes from its description, and a path-shaped name
// gives 0. Progress during the read is the received bytes against that estimate. After EvFinished,
// the 500 bytes received become the type's expected size.
TEST_F(Session, FullReadProgressIsMeasuredAgainstTheLastReadoutOfTheType) {
    QTemporaryDir settings;
    mSession.rememberReadoutSizes(SettingsStore(settings.path()));
    const qint64 estimate = mSession.expectedReadoutSize(QStringLiteral("kx410v6_3"));
    EXPECT_GT(estimate, 1000); // from the offered parameters of its description
    EXPECT_EQ(mSession.expectedReadoutSize(QStringLiteral("../kx410v6_3")), 0);
    mSession.readMeter();
    event(EvSignOnAnswer, 0, "kx410v6_3");
    event(EvChunkReceived, 0, QByteArray(500, 'x'));
    EXPECT_EQ(mProgress.last(), QStringLiteral("500/%1").arg(estimate));
    event(EvFinished, 0, {}, {QStringLiteral("TIME_(1)")});
    EXPECT_EQ(mSession.expectedReadoutSize(QStringLiteral("kx410v6_3")), 500);
}

} // namespace

namespace {

// ---------------------------------------------------------------- texts the line cannot carry

struct RefusedStart {
    // `start` gets the options as well, so that a case can set the identifier or password before
    // it starts.
    const char *name;
    std::function<void(ExchangeSession &, ExchangeOptions &)> start;
    const char *shown; // the part of the coded message that names what was refused
};

// A selection's request that ends its read frame and carries a write frame behind it.
const QString kSmuggled = QString::fromLatin1("TAVER()\x03\x01W1\x02TAVER(15)");

// Control bytes are written as <0xNN>, and positions count from 1. In "TAVER()\x03", 0x03 is the
// eighth character, and in "GROU1(A)PASSW(111111)" the text after the bracket starts at 9. Since
// `shown` is checked as a substring, some cases give only the start of the message.
const RefusedStart kRefusedStarts[] = {
    {"SelectiveRead",
     [](ExchangeSession &s, ExchangeOptions &) {
         s.selectiveRead({"cfg", "TIME_()", kSmuggled});
     },
     "Запрос: TAVER()<0x03><0x01>W1<0x02>TAVER(15)\r\nуправляющий символ 0x03 (позиция 8)"},
    {"QuickRead",
     [](ExchangeSession &s, ExchangeOptions &) {
         s.quickRead({"cfg", kSmuggled});
     },
     "Запрос: TAVER()<0x03>"},
    {"Programming",
     [](ExchangeSession &s, ExchangeOptions &) { s.program({"GROU1(A)PASSW(111111)"}); },
     "Запрос: GROU1(A)PASSW(111111)\r\nтекст после закрывающей скобки (позиция 9)"},
    {"ProgrammingPassword",
     [](ExchangeSession &s, ExchangeOptions &o) {
         o.password = QStringLiteral("1)(2");
         s.program({"TAVER(15)"});
     },
     "Пароль: непарная скобка (позиция 2)"},
    {"FullReadIdentifier",
     [](ExchangeSession &s, ExchangeOptions &o) {
         o.identifier = "12\r\n";
         s.readMeter();
     },
     "Идентификатор: 12<0x0D><0x0A>"},
    {"InformationIdentifier",
     [](ExchangeSession &s, ExchangeOptions &o) {
         o.identifier = "1!2";
         s.information();
     },
     "Идентификатор: 1!2\r\nсимвол конца кадра \"!\" (позиция 2)"},
    {"CollectorBlock",
     [](ExchangeSession &s, ExchangeOptions &) {
         // 0x83 is a Windows-1251 letter that a 7-bit line delivers as ETX.
         s.programCollector({"NUMBER(000010)", QStringLiteral("PASSW(1\u04535)")}, "ERR710");
     },
     "Строка блока: PASSW(1<0x83>5)\r\nуправляющий символ 0x03 (позиция 8)"},
    {"PluginReadSome",
     [](ExchangeSession &s, ExchangeOptions &) { s.pluginReadSome({kSmuggled}, "", ""); },
     "Запрос: TAVER()<0x03>"},
    {"PluginCommand",
     [](ExchangeSession &s, ExchangeOptions &) {
         // A whole command in which a write frame follows the read frame's end.
         s.pluginCommand("/?!\x01R1\x02TAVER()\x03\x01W1\x02TAVER(15)\x03", true);
     },
     "Команда: /?!<0x01>R1<0x02>TAVER()<0x03><0x01>W1"},
};

// Names each case in gtest's output by its name.
void PrintTo(const RefusedStart &c, std::ostream *os) {
    *os << c.name;
}

class RefusedText : public Session, public ::testing::WithParamInterface<RefusedStart> {};

// A refused start calls no driver and gives exactly one report: no "begun" and no "ended". That
// report is a Refused failure headed ERR170, and the session is left idle with no operation.
TEST_P(RefusedText, CallsNoDriverAndNamesTheTextWithErr170) {
    GetParam().start(mSession, mOptions);
    letPostedEventsRun();
    EXPECT_TRUE(mDriver.calls.isEmpty()) << mDriver.calls.join(u'\n').toStdString();
    ASSERT_EQ(mReported.size(), 1) << mReported.join(u'\n').toStdString();
    const QString expected =
        QStringLiteral("failed %1 ERR170\r\nНедопустимые символы в данных для счетчика!\r\n"
                       "Данные не переданы.\r\n")
            .arg(int(SessionFailure::Kind::Refused));
    EXPECT_TRUE(mReported.first().startsWith(expected)) << mReported.first().toStdString();
    EXPECT_TRUE(mReported.first().contains(QString::fromUtf8(GetParam().shown)))
        << mReported.first().toStdString();
    EXPECT_FALSE(mSession.isBusy());
    EXPECT_EQ(mSession.state().operation, Operation::None);
}

INSTANTIATE_TEST_SUITE_P(Starts, RefusedText, ::testing::ValuesIn(kRefusedStarts),
                         [](const auto &info) { return std::string(info.param.name); });

// The first block ends with no answer before any frame is sent, so its text says the block was not
// sent. The second is reported as sent before EvNoAnswer, so its text says it was sent without the
// collector's acknowledgement. The two blocks carry different names in those texts.
TEST_F(Session, CollectorWriteCutShortSaysWhetherItsBlockWasSent) {
    mSession.programCollector({"NUMBER(000010)", "IDENT(1)"}, "ERR710");
    event(EvNoAnswer);
    mSession.programCollector({"IDENT(1)", "ET0PE()", "IDENT()"}, "ERR710");
    event(EvFrameSent, 0, "\x02IDENT(1)\r\nET0PE()\r\nIDENT()\r\n!\r\n\x03X");
    event(EvNoAnswer);
    const QStringList failures = mReported.filter(QStringLiteral("failed"));
    ASSERT_EQ(failures.size(), 2);
    EXPECT_TRUE(failures[0].endsWith(exchangemessages::noAnswer() +
                                     QStringLiteral("\r\nБлок паролей: не передан")));
    EXPECT_TRUE(failures[1].endsWith(
        exchangemessages::noAnswer() +
        QStringLiteral("\r\nБлок шаблонов: передан, подтверждение УСД не получено")));
}

} // namespace

/*
 * Turns the asynchronous exchange session into blocking calls, one per command. The constructor
 * routes driver events through hostEvent: first to the observers, then to the session. It also
 * builds the session's options from the link settings and the stored password, and prepares a
 * guard timer. Every command goes through run, which resets the result, tells the observers,
 * starts the guard and starts the session. run then spins a local event loop until the session's
 * ended signal or fail() calls finish. Session signals fill mResult, and only the first failure is
 * kept.
 */
#include "meterexchange.h"

#include "common/cp1251.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/messages/shellmessagetexts.h"

#include <QEventLoop>

namespace {

// Used for the guard when the link settings give no answer timeout of their own.
constexpr int kDriverAnswerTimerMs = 3000;

} // namespace

// NoData, WrongType and Refused have no code of their own and end as Failure.
ExitCode exitCodeOf(SessionFailure::Kind kind) {
    switch (kind) {
    case SessionFailure::Kind::StartFailed:
    case SessionFailure::Kind::PortFailed:
        return ExitCode::PortFailed;
    case SessionFailure::Kind::NoAnswer:
        return ExitCode::NoAnswer;
    case SessionFailure::Kind::ReceiveError:
    case SessionFailure::Kind::ProtocolError:
        return ExitCode::ProtocolError;
    case SessionFailure::Kind::NoData:
    case SessionFailure::Kind::WrongType:
    case SessionFailure::Kind::Refused:
        break;
    }
    return ExitCode::Failure;
}

MeterExchange::MeterExchange(QString port, LinkSettings link, QString home,
                             QList<ExchangeObserver *> observers)
    : mPort(std::move(port)), mLink(std::move(link)), mObservers(std::move(observers)),
      mDriver([this](HostEvent &event) { hostEvent(event); }),
      mSession(mDriver, mBuffer, std::move(home)) {
    mSession.setOptionsSource([this] {
        ExchangeOptions options;
        options.identDialog = false;
        options.identifier = mLink.deviceId;
        options.changeSpeed = !mLink.fixedSpeed;
        // mPassword is set only by write(); a read made after a write still carries that write's
        // password.
        options.password = cp1251::decode(mPassword); // encoded back to the same bytes
        options.checkCode = mLink.line.checkCode;
        options.rtsDirect = mLink.line.rtsDirect;
        return options;
    });
    // Only a guard against a driver that never ends an exchange: the driver's answer timer
    // ends every exchange with a silent meter long before it.
    const int answerMs =
        mLink.line.answerTimeoutMs > 0 ? mLink.line.answerTimeoutMs : kDriverAnswerTimerMs;
    mGuard.setSingleShot(true);
    // The guard is three answer timers plus ten seconds: with the 3000 ms default, that is 19000
    // ms of silence.
    mGuard.setInterval(answerMs * 3 + 10000);
    // A timeout goes through fail(), so it is ignored once the exchange has already ended.
    QObject::connect(&mGuard, &QTimer::timeout,
                     [this] { fail(ExitCode::NoAnswer, exchangemessages::noAnswer()); });
    observe();
}

MeterExchange::~MeterExchange() {
    // The link goes before the session and the observers it reports to.
    mDriver.portDestroy();
}

void MeterExchange::hostEvent(HostEvent &event) {
    // The observers also see what follows the end, the break that closes a session.
    for (ExchangeObserver *observer : mObservers)
        observer->hostEvent(event);
    // Restarting on each event makes the guard measure silence between events, not the total
    // length of the exchange; events after the end leave it stopped.
    if (!mDone)
        mGuard.start();
    // Observers are served before the session, so a trace sees each event before any end signal
    // that the event triggers.
    mSession.hostEvent(event);
}

void MeterExchange::observe() {
    ExchangeSession *session = &mSession;
    // The session is each connection's context, so the handlers are dropped together with the
    // session.
    QObject::connect(session, &ExchangeSession::startFailed, session,
                     [this](const QString &message) { fail(ExitCode::PortFailed, message); });
    QObject::connect(
        session, &ExchangeSession::failed, session,
        [this](const SessionFailure &failure) { fail(exitCodeOf(failure.kind), failure.message); });
    QObject::connect(session, &ExchangeSession::fullReadDone, session,
                     [this] { mResult.lines = mBuffer.lines; });
    QObject::connect(
        session, &ExchangeSession::listReadDone, session,
        [this](const QStringList &answers, const QString &, const QStringList &failures) {
            mResult.lines = answers;
            mResult.failures = failures;
        });
    QObject::connect(session, &ExchangeSession::programmingDone, session,
                     [this](int, const QStringList &failures) {
                         mResult.lines = mBuffer.lines;
                         mResult.failures = failures;
                     });
    QObject::connect(
        session, &ExchangeSession::informationDone, session,
        [this](const QString &, const QStringList &answers) { mResult.info = answers; });
    // The observers hear of the end before the loop is released; after an earlier fail(), finish
    // only repeats the quit.
    QObject::connect(session, &ExchangeSession::ended, session, [this] {
        for (ExchangeObserver *observer : mObservers)
            observer->exchangeEnded();
        finish();
    });
}

std::optional<CliError> MeterExchange::open() {
    // The driver object must exist before the session can open the port on it.
    if (!mDriver.portCreate())
        return CliError{ExitCode::Failure, shellmessages::portInitError()};
    if (const std::optional<SessionFailure> failure = mSession.openPort(mPort, mLink.line))
        return CliError{exitCodeOf(failure->kind), failure->message};
    return std::nullopt;
}

void MeterExchange::close() {
    mDriver.setPortClose();
}

ExchangeResult MeterExchange::readout() {
    return run([this] { mSession.readMeter(); });
}

ExchangeResult MeterExchange::readSome(const QStringList &requests) {
    // A selection without a configuration of its own: an empty name before the requests.
    return run([&] { mSession.selectiveRead(QStringList{QString()} + requests); });
}

ExchangeResult MeterExchange::quickRead(const QStringList &requests) {
    return run([&] { mSession.quickRead(QStringList{QString()} + requests); });
}

ExchangeResult MeterExchange::write(const ProgramWrite &write, const QByteArray &password) {
    // The password is stored before the exchange starts, so the options source reads it when the
    // driver asks.
    mPassword = password;
    return run([&] { mSession.program(write); });
}

ExchangeResult MeterExchange::programCollector(const QStringList &lines) {
    return run([&] { mSession.programCollector(lines, exchangemessages::sendFailed()); });
}

ExchangeResult MeterExchange::info() {
    return run([this] { mSession.information(); });
}

ExchangeResult MeterExchange::run(const std::function<void()> &start) {
    // Results from the previous command are cleared, so each call reports only its own exchange.
    mResult = {};
    mDone = false;
    for (ExchangeObserver *observer : mObservers)
        observer->exchangeBegun();
    mGuard.start();
    start();
    // A command the session refused before anything was sent ends here, reported or not.
    if (!mDone && mSession.isBusy()) {
        // The loop runs only while the session is still busy. mLoop lets finish() quit it, and
        // mDone covers an end that came synchronously inside start().
        QEventLoop loop;
        mLoop = &loop;
        loop.exec();
        mLoop = nullptr;
    }
    // Stopped here so that a late timeout cannot land as a failure in the next command.
    mGuard.stop();
    // Read even on failure, from whatever the session's sign-on state holds by now.
    mResult.meterType = mSession.state().signOnType;
    return mResult;
}

void MeterExchange::finish() {
    mDone = true;
    if (mLoop)
        mLoop->quit();
}

void MeterExchange::fail(ExitCode code, const QString &message) {
    // The first failure wins: a later timeout, or a second failed signal, does not overwrite the
    // message.
    if (mDone)
        return;
    mResult.error = CliError{code, message};
    finish();
}

#include "meterexchange.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "metertypename.h"
#include "velkora/exchange/exchangemessages.h"
#include "common/description/meterdescription.h"

#include <QEventLoop>

namespace {

constexpr int kDriverAnswerTimerMs = 3000;

MlB16 b16(bool on) {
    return on ? MlTrue16 : MlB16(0);
}

} // namespace

MeterExchange::MeterExchange(QString port, LinkSettings link, QList<ExchangeObserver *> observers)
    : mPort(std::move(port)), mLink(std::move(link)), mObservers(std::move(observers)) {
    // Only a guard against a driver that never ends an exchange: the driver's answer timer
    // ends every exchange with a silent meter long before it.
    const int answerMs = mLink.answerTimeoutMs > 0 ? mLink.answerTimeoutMs : kDriverAnswerTimerMs;
    mGuard.setSingleShot(true);
    mGuard.setInterval(answerMs * 3 + 10000);
    QObject::connect(&mGuard, &QTimer::timeout,
                     [this] { fail(ExitCode::NoAnswer, exchangemessages::noAnswer()); });
}

MeterExchange::~MeterExchange() {
    driverhost::setHandler({});
}

std::optional<CliError> MeterExchange::open() {
    std::optional<int> openResult;
    driverhost::setHandler([&](const HostEvent &event) {
        for (ExchangeObserver *observer : mObservers)
            observer->hostEvent(event);
        if (event.code == EvPortOpened)
            openResult = event.value;
    });
    SetRTSControl(b16(mLink.rtsDirect));
    SetControlCode(b16(mLink.bcc));
    if (mLink.answerTimeoutMs > 0)
        SetTimerInterval(mLink.answerTimeoutMs);
    const bool speedSet = SetStartBaudRate(mLink.startSpeed) == MlTrue32;
    const bool called = speedSet && SetPortOpen(mPort.toLocal8Bit()) == MlTrue16;
    driverhost::setHandler({});
    if (!speedSet)
        return CliError{ExitCode::PortFailed, exchangemessages::startSpeedError()};
    // The open result arrives as event 190 before SetPortOpen returns.
    if (!called || !openResult || *openResult != 0)
        return CliError{ExitCode::PortFailed,
                        exchangemessages::portOpenError(openResult.value_or(-1))};
    return std::nullopt;
}

void MeterExchange::close() {
    SetPortClose();
}

ExchangeResult MeterExchange::readout() {
    return run(Operation::Readout, exchangemessages::sendFailed(), [this] {
        return SendAutoDataReadOut(mLink.deviceId, b16(!mLink.fixedSpeed)) == MlTrue32;
    });
}

ExchangeResult MeterExchange::readSome(const QStringList &requests) {
    return run(Operation::List, exchangemessages::sendFailed(), [&] {
        return SendAutoReadSomeData(&requests, mLink.deviceId, QByteArray()) == MlTrue32;
    });
}

ExchangeResult MeterExchange::write(const QStringList &lines, const QByteArray &password) {
    return run(Operation::List, exchangemessages::writeFailed(), [&] {
        return SendAutoProgramming(&lines, mLink.deviceId, password, MlTrue16,
                                   b16(!mLink.fixedSpeed)) == MlTrue32;
    });
}

ExchangeResult MeterExchange::info(const QString &home) {
    mHome = home;
    // The device identifier addresses one meter of several on a bus, as the other commands do.
    return run(Operation::Info, exchangemessages::writeFailed(),
               [this] { return OpenSession(mLink.deviceId, MlTrue16) == MlTrue32; });
}

ExchangeResult MeterExchange::run(Operation operation, const QString &startFailure,
                                  const std::function<bool()> &start) {
    mOperation = operation;
    mResult = {};
    mDone = false;
    mInfoStarted = false;
    mInfoIndex = -1;
    driverhost::setHandler([this](const HostEvent &event) { handle(event); });
    mGuard.start();
    if (!start()) {
        fail(ExitCode::PortFailed, startFailure);
    } else if (!mDone) {
        QEventLoop loop;
        mLoop = &loop;
        loop.exec();
        mLoop = nullptr;
    }
    mGuard.stop();
    // A session the driver keeps open (information, or a meter error inside it) ends here.
    const bool sessionOpen = operation == Operation::Info &&
                             (!mResult.error || mResult.error->code == ExitCode::Failure ||
                              mResult.error->code == ExitCode::ProtocolError);
    if (sessionOpen)
        CloseSession();
    driverhost::setHandler({});
    return mResult;
}

void MeterExchange::handle(const HostEvent &event) {
    // The observers also see what follows the end, the break that closes a session.
    for (ExchangeObserver *observer : mObservers)
        observer->hostEvent(event);
    if (mDone)
        return;
    mGuard.start();
    switch (event.code) {
    case EvSignOnAnswer:
        mResult.meterType = cp1251::decode(event.text);
        break;
    case EvPasswordRequest:
        // The driver must not be called from within its own event: continue from the loop.
        if (mOperation == Operation::Info && !mInfoStarted) {
            mInfoStarted = true;
            QTimer::singleShot(0, &mGuard, [this] { infoBegin(); });
        }
        break;
    case EvFinished:
        if (mOperation == Operation::Info) {
            // An answer without a read of ours waiting for it is not one of the six.
            if (mInfoIndex >= 0 && mInfoIndex < mResult.info.size()) {
                mResult.info[mInfoIndex] = event.first.value(0, MeterDescription::kNoRequest);
                QTimer::singleShot(0, &mGuard, [this] { infoNext(); });
            }
            break;
        }
        mResult.lines = event.first;
        mResult.failures = event.second;
        finish();
        break;
    case EvReceiveError:
        fail(ExitCode::ProtocolError, exchangemessages::receiveError(event.value));
        break;
    case EvNoAnswer:
        fail(ExitCode::NoAnswer, exchangemessages::noAnswer());
        break;
    case EvProtocolError:
        fail(ExitCode::ProtocolError, exchangemessages::protocolError(event.value));
        break;
    default:
        break;
    }
}

void MeterExchange::finish() {
    mDone = true;
    if (mLoop)
        mLoop->quit();
}

void MeterExchange::fail(ExitCode code, const QString &message) {
    if (mDone)
        return;
    mResult.error = CliError{code, message};
    finish();
}

void MeterExchange::infoBegin() {
    if (mDone)
        return;
    const MeterDescription description = metertypename::isPlain(mResult.meterType)
                                             ? MeterDescription::ofType(mHome, mResult.meterType)
                                             : MeterDescription();
    if (!description.hasSection(u"INFO"))
        return fail(ExitCode::Failure, exchangemessages::noDataToRead());
    mResult.info = description.info();
    mInfoIndex = -1;
    infoNext();
}

void MeterExchange::infoNext() {
    if (mDone)
        return;
    do
        ++mInfoIndex;
    while (mInfoIndex < mResult.info.size() &&
           mResult.info[mInfoIndex] == MeterDescription::kNoRequest);
    if (mInfoIndex >= mResult.info.size())
        return finish();
    const auto request = cp1251::encode(mResult.info[mInfoIndex]);
    if (!request || SendReadCommand(*request) != MlTrue32)
        fail(ExitCode::PortFailed, exchangemessages::writeFailed());
}

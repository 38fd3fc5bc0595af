#include "velkora/core/session/exchangesession.h"

#include "common/cp1251.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "common/settingskeys.h"
#include "meterlink/meterlink.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/networkline.h"
#include "velkora/core/session/sessionprompts.h"

#include <QCoreApplication>

#include <utility>

using Operation = ExchangeState::Operation;

ExchangeSession::ExchangeSession(ExchangeDriver &driver, DataBuffer &buffer, QString home,
                                 QObject *parent)
    : QObject(parent), mDriver(driver), mBuffer(buffer), mHome(std::move(home)),
      mOptions([] { return ExchangeOptions(); }) {}

ExchangeSession::~ExchangeSession() {
    if (mReceiving)
        hostdispatch::setHandler({});
}

void ExchangeSession::setOptionsSource(std::function<ExchangeOptions()> source) {
    mOptions = std::move(source);
}

void ExchangeSession::setPortSearch(bool on) {
    mState.operation = on ? Operation::PortSearch : Operation::None;
}

ExchangeOptions ExchangeSession::options() const {
    return mOptions();
}

void ExchangeSession::receiveHostEvents() {
    hostdispatch::setHandler([this](HostEvent &event) { hostEvent(event); });
    mReceiving = true;
}

std::optional<SessionFailure> ExchangeSession::openPort(const QString &port,
                                                        const LineSettings &line) {
    mDriver.setRtsControl(line.rtsDirect);
    mDriver.setCheckCode(line.checkCode);
    if (line.answerTimeoutMs > 0)
        mDriver.setTimerInterval(line.answerTimeoutMs);
    // Refused only without a driver object or while a session runs; the open below reports
    // either.
    mDriver.setLineTiming(line.timing);
    mDriver.setSoftwareParity(line.softParity);
    if (!mDriver.setStartBaudRate(line.startSpeed))
        return SessionFailure{SessionFailure::Kind::PortFailed, exchangemessages::kStatusSendError,
                              exchangemessages::startSpeedError()};
    mOpenResult.reset();
    // The open result arrives as event 190 before SetPortOpen returns.
    const bool called = mDriver.setPortOpen(port);
    if (called && mOpenResult && *mOpenResult == 0)
        return std::nullopt;
    if (networkline::isNetworkLine(port))
        return SessionFailure{SessionFailure::Kind::PortFailed, exchangemessages::kStatusSendError,
                              networkline::openFailed(port, mOpenResult.value_or(-1))};
    return SessionFailure{SessionFailure::Kind::PortFailed, exchangemessages::kStatusSendError,
                          exchangemessages::portOpenError(mOpenResult.value_or(-1))};
}

namespace {

// The protocol error reported when the meter refuses a request of an open session (NAK).
constexpr int kRefusedRequest = 40;

// Events that carry the outcome of an exchange (or steer its next step): after a cancel they
// belong to an exchange that is over.
bool isOutcome(int code) {
    switch (code) {
    case EvNegative:
    case EvCollectorDone:
    case EvPasswordRequest:
    case EvRawAnswer:
    case EvFinished:
    case EvReceiveError:
    case EvNoAnswer:
    case EvProtocolError:
        return true;
    default:
        return false;
    }
}

// A command frame of a list sequence (read or write of one request).
bool isRequestFrame(const QByteArray &frame) {
    return frame.contains("\x01R1\x02") || frame.contains("\x01W1\x02");
}

// The check code a meter type's description names; nothing when it names none.
std::optional<iec::CheckCode> checkCodeOfDescription(MeterDescription::CheckCode described) {
    switch (described) {
    case MeterDescription::CheckCode::Sum:
        return iec::CheckCode::Bcc;
    case MeterDescription::CheckCode::Crc:
        return iec::CheckCode::Crc;
    case MeterDescription::CheckCode::Xor:
        return iec::CheckCode::Xor;
    case MeterDescription::CheckCode::Default:
        break;
    }
    return std::nullopt;
}

} // namespace

void ExchangeSession::hostEvent(HostEvent &event) {
    if (mCancelled && isOutcome(event.code))
        return;
    switch (event.code) {
    case EvFrameSent:
        return countTraffic(event.text, true);
    case EvModemAnswer:
        Q_EMIT modemAnswer(event.text);
        return;
    case EvChunkReceived:
        return countTraffic(event.text, false);
    case EvCollectorDone:
        return collectorDone();
    case EvSignOnAnswer:
        return signOnAnswer(event.text);
    case EvPasswordRequest:
        if (mState.operation == Operation::Information)
            post(kInfoSessionEvent);
        return;
    case EvNegative:
        // The meter refused a request of the information session: the session ends here, closed,
        // instead of waiting for an answer that will not come.
        if (mState.operation == Operation::Information && mState.running) {
            mDriver.closeSession();
            fail(SessionFailure::Kind::ProtocolError, exchangemessages::kStatusProtocolError,
                 exchangemessages::protocolError(kRefusedRequest));
        }
        return;
    case EvPortOpened:
        mOpenResult = event.value;
        Q_EMIT portOpenResult(event.value);
        return;
    case EvSpeed:
        clearBufferFlags();
        Q_EMIT speedChanged(event.value);
        return;
    case EvRawAnswer:
        return answerOfRawCommand(event.text);
    case EvFinished:
        return finished(event);
    case EvReceiveError:
        clearBufferFlags();
        mState.fromPlugin = false;
        return fail(SessionFailure::Kind::ReceiveError, exchangemessages::kStatusReceiveError,
                    exchangemessages::receiveError(event.value));
    case EvNoAnswer:
        mState.fromPlugin = false;
        fail(SessionFailure::Kind::NoAnswer, exchangemessages::kStatusTimeout,
             exchangemessages::noAnswer());
        return clearBufferFlags();
    case EvProtocolError: {
        // A meter error in an open session leaves the session open: the information session
        // ends it here.
        const bool sessionOpen = mState.operation == Operation::Information;
        clearBufferFlags();
        mState.fromPlugin = false;
        fail(SessionFailure::Kind::ProtocolError, exchangemessages::kStatusProtocolError,
             exchangemessages::protocolError(event.value));
        if (sessionOpen)
            mDriver.closeSession();
        return;
    }
    default:
        // 150, 160 and 200 need nothing: for 200 the text goes back unchanged and the driver
        // answers the meter's password request with the operand it sent.
        return;
    }
}

void ExchangeSession::clearBufferFlags() {
    if (!mReplacing)
        return;
    mBuffer.filled = false;
    mBuffer.modified = false;
}

void ExchangeSession::countTraffic(const QByteArray &text, bool sent) {
    // What arrives after a cancel leaves the data buffer as it was before the exchange.
    if (!mCancelled)
        clearBufferFlags();
    (sent ? mState.transmitted : mState.received) += text.size();
    // The only frame of a collector write that begins with STX is its data block.
    if (sent && !mState.collectorBlock.isEmpty() && text.startsWith('\x02'))
        mState.collectorBlockSent = true;
    Q_EMIT lineTraffic(text, sent);
    if (!mState.running)
        return;
    const Operation operation = mState.operation;
    if (operation == Operation::FullRead && !sent)
        setProgress(mState.received);
    else if (sent && isRequestFrame(text) &&
             (operation == Operation::SelectiveRead || operation == Operation::Programming))
        setProgress(mProgressDone + 1);
}

void ExchangeSession::setProgress(qint64 done) {
    mProgressDone = done;
    Q_EMIT progressChanged(done, mProgressTotal);
}

qint64 ExchangeSession::expectedReadoutSize(const QString &meterType) const {
    constexpr qint64 kBytesPerOfferedParameter = 140;
    if (mSizes) {
        bool ok = false;
        const qint64 stored = mSizes->text(settingskeys::kReadoutSizes, meterType).toLongLong(&ok);
        if (ok && stored > 0)
            return stored;
    }
    if (!metertypename::isPlain(meterType))
        return 0;
    return kBytesPerOfferedParameter *
           MeterDescription::ofType(mHome, meterType).parameters().size();
}

void ExchangeSession::rememberReadoutSize() {
    if (mSizes && metertypename::isPlain(mBuffer.meterType) && mState.received > 0)
        mSizes->setValue(settingskeys::kReadoutSizes, mBuffer.meterType,
                         QString::number(mState.received));
}

void ExchangeSession::cancel() {
    if (!mState.running)
        return;
    mCancelled = true;
    mDriver.closeSession();
    mState.running = false;
    mState.fromPlugin = false;
    mState.operation = Operation::None;
    mBuffer.filled = mFilledBefore;
    mBuffer.modified = mModifiedBefore;
    Q_EMIT cancelled();
    Q_EMIT ended();
}

void ExchangeSession::collectorDone() {
    mState.collectorBlock.clear();
    clearBufferFlags();
    mState.fromPlugin = false;
    mState.running = false;
    Q_EMIT collectorProgrammed();
    Q_EMIT ended();
}

void ExchangeSession::signOnAnswer(const QByteArray &text) {
    mState.signOnType = cp1251::decode(text);
    if (refuseOtherType())
        return;
    useCheckCodeOfType(mState.signOnType);
    if (mState.operation == Operation::Information)
        mState.infoMeterType = mState.signOnType;
    else if (mState.operation == Operation::FullRead) {
        if (mReplacing)
            mBuffer.meterType = mState.signOnType;
        mProgressTotal = expectedReadoutSize(mState.signOnType);
        setProgress(mState.received);
    }
    clearBufferFlags();
}

bool ExchangeSession::refuseOtherType() {
    if (mState.operation != Operation::Programming || mState.fromPlugin ||
        mState.writeType.isEmpty() ||
        mState.writeType.compare(mState.signOnType, Qt::CaseInsensitive) == 0)
        return false;
    // Only the sign-on has gone out: the break ends the session before the programming mode.
    mCancelled = true;
    mDriver.closeSession();
    clearBufferFlags();
    fail(SessionFailure::Kind::WrongType, exchangemessages::kStatusWrongType,
         exchangemessages::wrongMeterType(mState.writeType, mState.signOnType));
    return true;
}

void ExchangeSession::useCheckCodeOfType(const QString &type) {
    // Raised before the option select is sent, so the meter's first checked answer is judged by
    // its own check code. A type whose description names none speaks the configured one.
    const auto described = mHome.isEmpty() || !metertypename::isPlain(type)
                               ? MeterDescription::CheckCode::Default
                               : MeterDescription::ofType(mHome, type).checkCode();
    mDriver.useCheckCodeOfType(checkCodeOfDescription(described));
}

void ExchangeSession::answerOfRawCommand(const QByteArray &text) {
    if (mState.operation == Operation::QuickRead) {
        if (mState.quickIndex > 0 && mState.quickIndex < mState.quickList.size())
            mState.quickList[mState.quickIndex] = cp1251::decode(text);
        post(kQuickSomeReadEvent);
        return;
    }
    mState.running = false;
    Q_EMIT rawAnswer(cp1251::decode(text));
    Q_EMIT ended();
}

void ExchangeSession::finished(const HostEvent &event) {
    // The result of a plug-in's exchange is the plug-in's: the data buffer keeps what it holds.
    if (mState.fromPlugin && mState.operation != Operation::Information)
        return pluginFinished(event);
    mState.failures.clear();
    if (mState.operation == Operation::Information) {
        // An empty answer (the meter sent no data set) shows as "нет данных".
        if (mState.infoIndex >= 0 && mState.infoIndex < mState.infoList.size())
            mState.infoList[mState.infoIndex] =
                event.first.isEmpty() ? QStringLiteral("$$$") : event.first.front();
        post(kInfoStartReadEvent);
        return;
    }
    QByteArray data = event.text;
    data.replace('\0', '\x13');
    mState.failures += event.second;
    mState.running = false;
    setProgress(mProgressTotal > 0 ? mProgressTotal : mProgressDone);
    Q_EMIT completed();
    if (mReplacing) {
        mBuffer.lines = event.first;
        mBuffer.filled = true;
        // A selective read's answers stand in the window of its results, which saves them:
        // only a full read is a read that replacing the buffer would lose.
        mBuffer.modified = mState.operation == Operation::FullRead;
    }
    switch (mState.operation) {
    case Operation::Programming:
        mState.operation = Operation::None;
        Q_EMIT programmingDone(mState.writeCount, mState.failures);
        break;
    case Operation::FullRead:
        rememberReadoutSize();
        Q_EMIT fullReadDone();
        break;
    case Operation::SelectiveRead:
        Q_EMIT listReadDone(mBuffer.lines, mState.selectionName, mState.failures);
        break;
    default:
        break;
    }
    Q_EMIT ended();
}

void ExchangeSession::fail(SessionFailure::Kind kind, const QString &status,
                           const QString &message) {
    mState.running = false;
    // A collector write cut short says whether its block reached the collector.
    const QString block = std::exchange(mState.collectorBlock, QString());
    Q_EMIT failed({kind, status,
                   block.isEmpty() ? message
                                   : message + QStringLiteral("\r\n") +
                                         exchangemessages::collectorBlockFate(
                                             block, mState.collectorBlockSent)});
    mState.operation = Operation::None;
    Q_EMIT ended();
}

bool ExchangeSession::event(QEvent *event) {
    switch (int(event->type())) {
    case kInfoSessionEvent:
        infoSession();
        return true;
    case kInfoStartReadEvent:
        infoStartRead();
        return true;
    case kQuickSomeReadEvent:
        quickReadStep();
        return true;
    default:
        return QObject::event(event);
    }
}

void ExchangeSession::post(QEvent::Type type) {
    QCoreApplication::postEvent(this, new QEvent(type));
}

// The operations an exchange session starts: full, selective and quick read, programming and
// the collector's data block, and the steps they share.
#include "common/cp1251.h"
#include "common/description/answerlines.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/frameguard.h"
#include "velkora/core/session/sessionprompts.h"

#include <QDateTime>

using Operation = ExchangeState::Operation;

namespace {

// The quick-read frame of one request: a sign-on with the identifier followed at once by a read
// command, which the meter answers outside a programming session.
QString quickReadFrame(const QByteArray &identifier, const QString &request) {
    return QStringLiteral("/?") + cp1251::decode(identifier) + QStringLiteral("!\x01R1\x02") +
           request + QLatin1Char('\x03');
}

} // namespace

bool ExchangeSession::askIdentifier(QByteArray &identifier) {
    const ExchangeOptions options = mOptions();
    identifier = options.identifier;
    if (!options.identDialog || !mPrompts)
        return true;
    identifier.clear();
    return mPrompts->askIdentifier(identifier);
}

bool ExchangeSession::mayReplaceBuffer() {
    // A plug-in's read goes to the plug-in: the data buffer stays as it is.
    if (mState.fromPlugin || !mBuffer.modified || !mPrompts)
        return true;
    return mPrompts->confirmBufferReplace();
}

void ExchangeSession::begin(const QString &action, qint64 total) {
    mReplacing = false;
    mState.received = 0;
    mState.transmitted = 0;
    mState.running = true;
    mCancelled = false;
    mFilledBefore = mBuffer.filled;
    mModifiedBefore = mBuffer.modified;
    mProgressDone = 0;
    mProgressTotal = total;
    Q_EMIT begun(action);
}

void ExchangeSession::startFailure(const QString &message) {
    mState.running = false;
    Q_EMIT startFailed(message);
}

bool ExchangeSession::refused(std::initializer_list<std::optional<QString>> checks) {
    for (const std::optional<QString> &message : checks) {
        if (message) {
            mState.operation = Operation::None;
            Q_EMIT failed({SessionFailure::Kind::Refused, {}, *message});
            return true;
        }
    }
    return false;
}

void ExchangeSession::readMeter() {
    if (isBusy() || !mayReplaceBuffer())
        return;
    mState.operation = Operation::FullRead;
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    if (refused({frameguard::identifier(identifier)}))
        return;
    begin(exchangemessages::kActionFullRead, 0);
    mReplacing = !mState.fromPlugin;
    if (mReplacing)
        mBuffer.meterType.clear();
    if (!mDriver.sendAutoDataReadOut(identifier, mOptions().changeSpeed))
        startFailure(exchangemessages::sendFailed());
}

void ExchangeSession::selectiveRead(QStringList selection) {
    if (isBusy())
        return;
    if (selection.size() < 2) {
        Q_EMIT failed({SessionFailure::Kind::NoData, {}, exchangemessages::noDataToRead()});
        return;
    }
    if (!mayReplaceBuffer())
        return;
    mState.selectionName = selection.takeFirst();
    mState.operation = Operation::SelectiveRead;
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    if (refused({frameguard::requests(selection), frameguard::identifier(identifier)}))
        return;
    begin(exchangemessages::kActionSelectiveRead, selection.size());
    mReplacing = true;
    if (!mDriver.sendAutoReadSomeData(selection, identifier, QByteArray()))
        startFailure(exchangemessages::sendFailed());
}

void ExchangeSession::quickRead(QStringList selection) {
    if (isBusy())
        return;
    if (selection.size() <= 1) {
        Q_EMIT failed({SessionFailure::Kind::NoData, {}, exchangemessages::emptyQuickRead()});
        return;
    }
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    if (refused({frameguard::requests(selection.mid(1)), frameguard::identifier(identifier)}))
        return;
    for (qsizetype i = 1; i < selection.size(); ++i)
        selection[i] = quickReadFrame(identifier, selection[i]);
    begin(exchangemessages::kActionQuickRead, selection.size() - 1);
    mState.quickResult.clear();
    // The failed requests shown with the results are this read's: a quick read has none.
    mState.failures.clear();
    mState.quickList = selection;
    mState.quickIndex = 0;
    mState.operation = Operation::QuickRead;
    post(kQuickSomeReadEvent);
}

void ExchangeSession::quickReadStep() {
    if (mState.operation != Operation::QuickRead)
        return;
    ++mState.quickIndex;
    setProgress(mState.quickIndex - 1);
    if (mState.quickIndex < mState.quickList.size()) {
        const QByteArray frame = cp1251::encodeOrReplace(mState.quickList[mState.quickIndex]);
        if (!mDriver.sendCommand(frame, true)) {
            // Nothing more arrives for this read: it ends here.
            mState.operation = Operation::None;
            startFailure(exchangemessages::sendFailed());
            Q_EMIT ended();
        }
        return;
    }
    // Each answer is the text of one frame; its lines are the answer lines a read in a session
    // would give, so a multi-value answer is shown as one address with its values.
    mState.quickResult.clear();
    for (qsizetype i = 1; i < mState.quickList.size(); ++i)
        mState.quickResult.append(splitAnswerText(mState.quickList[i]));
    mState.running = false;
    Q_EMIT completed();
    // The read is over: a later raw answer (a plug-in's command) is not one of its frames.
    mState.operation = Operation::None;
    Q_EMIT listReadDone(mState.quickResult, mState.quickList.value(0), mState.failures);
    Q_EMIT ended();
}

void ExchangeSession::program(const QStringList &requests) {
    program(ProgramWrite{requests, {}, {}, {}});
}

void ExchangeSession::program(const ProgramWrite &write) {
    if (isBusy())
        return;
    const ExchangeOptions options = mOptions();
    QString password = options.password;
    if (options.passwordDialog && mPrompts && !mPrompts->askPassword(password))
        return;
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    // The clock is read now, after the questions: the meter gets the time of the write.
    const QStringList requests =
        programwrite::withClock(write.lines, write.clock, QDateTime::currentDateTime());
    if (refused({frameguard::requests(requests), frameguard::identifier(identifier),
                 frameguard::password(cp1251::encodeOrReplace(password))}))
        return;
    mState.writeLines = requests;
    mState.clockLines = programwrite::clockLines(requests, write.clock);
    mState.writeType = write.meterType;
    begin(exchangemessages::kActionProgramming, requests.size());
    mState.writeCount = int(requests.size());
    if (mDriver.sendAutoProgramming(requests, identifier, cp1251::encodeOrReplace(password), true,
                                    options.changeSpeed))
        mState.operation = Operation::Programming;
    else
        startFailure(exchangemessages::writeFailed());
}

void ExchangeSession::programCollector(const QStringList &lines, const QString &failureMessage) {
    if (isBusy())
        return;
    if (refused({frameguard::requests(lines, frametext::Grammar::BlockLine)}))
        return;
    mState.writeLines.clear();
    mState.clockLines.clear();
    mState.writeType.clear();
    begin(exchangemessages::kActionProgramming, 0);
    mState.collectorBlock = exchangemessages::collectorBlockName(lines);
    mState.collectorBlockSent = false;
    if (mDriver.sendAutoProgDcu(lines, true)) {
        mState.operation = Operation::Programming;
        mState.fromPlugin = true;
    } else {
        mState.collectorBlock.clear();
        startFailure(failureMessage);
    }
}

// The receiving half of the session engine: received bytes, answer recognition, the answer
// handlers and the ends of a session.
#include "meterlink/sessionengine.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/speedtable.h"

namespace {

const QString kSeparator = QStringLiteral("~~~");
const QString kNoDescription = QStringLiteral("<Нет описания>");
const QByteArray kRefused = QByteArrayLiteral("---");

QByteArray nulToDc3(QByteArray bytes) {
    return bytes.replace('\0', '\x13');
}

// Splits received text into lines at CR LF, LF or CR; a final line break ends the last line
// rather than starting an empty one.
QStringList splitLines(const QByteArray &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != iec::CR && text[i] != iec::LF)
            continue;
        lines.append(cp1251::decode(text.sliced(start, i - start)));
        if (text[i] == iec::CR && i + 1 < text.size() && text[i + 1] == iec::LF)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(cp1251::decode(text.sliced(start)));
    return lines;
}

bool isMeterError(const QByteArray &answer) {
    return answer.size() >= 5 && answer.mid(2, 3).toLower() == "err";
}

} // namespace

// ---------------------------------------------------------------- receiving

void SessionEngine::PortData(int count) {
    const QByteArray chunk = mPort.read(count);
    const bool forwarded = mModemMode && mMode == Mode::Idle;
    if (forwarded) {
        raise(EvModemAnswer, 0, chunk);
        raise(EvChunkReceived, 0, chunk);
    }
    if (mIdle)
        return;
    mClock.stopAnswerTimer();
    const bool overflow = mReceive.size() + chunk.size() > kMaxAnswerBytes;
    if (chunk.size() < count || overflow) {
        mIdle = true;
        const int mask = overflow ? LeRxOverflow : 0;
        mLastError = mask;
        raise(EvReceiveError, mask);
        endSession(true, false);
        return;
    }
    mReceive.append(chunk);
    mFrameBytes += chunk.size();
    if (mEchoPending) {
        // Half-duplex converters hear their own transmission: the frame just sent comes back
        // in front of the answer, possibly split over several chunks.
        if (mReceive.startsWith(mLastSent)) {
            mReceive.remove(0, mLastSent.size());
            mEchoPending = false;
        } else if (mReceive.size() > mLastSent.size()) {
            mEchoPending = false;
        }
    }
    if (mFrameKind == FrameKind::SignOn)
        skipToIdentification();
    // The whole chunk, noise included, is shown in the monitor.
    if (!forwarded)
        raise(EvChunkReceived, 0, nulToDc3(chunk));
    mLastReceive = mClock.now();
    classify();
}

void SessionEngine::skipToIdentification() {
    // IEC 62056-21: the identification message begins with '/' and holds no other '/'. Bytes in
    // front of its '/' (line noise as an optical head wakes the meter, the end of an earlier
    // answer) are not part of it; bytes without any '/' are judged as an answer as they stand.
    const qsizetype start = mReceive.lastIndexOf('/');
    if (start > 0)
        mReceive.remove(0, start);
    // The echo of the sign-on behind the noise: a request, never the meter's answer.
    if (!mLastSent.isEmpty() && mReceive.startsWith(mLastSent)) {
        mReceive.remove(0, mLastSent.size());
        mEchoPending = false;
    }
}

void SessionEngine::classify() {
    const QByteArray &b = mReceive;
    const int check = iec::checkLength(mCheckCode);
    const auto etxBeforeCheck = [&] {
        return b.size() >= 2 + check && b[b.size() - 1 - check] == iec::ETX;
    };
    Notification n;
    if (b.isEmpty())
        return waitForMore();
    if (b[0] == iec::ACK) {
        n = Notification::Acknowledge;
    } else if (b[0] == iec::NAK) {
        n = Notification::NegativeAck;
    } else if (b[0] == '/' && b.back() == iec::LF) {
        n = Notification::SignOnAnswer;
    } else if (b[0] == iec::STX && etxBeforeCheck()) {
        n = Notification::DataMessage;
    } else if (b.startsWith(QByteArrayView("\x01"
                                           "B0"
                                           "\x03"))) {
        n = Notification::MeterBreak;
    } else if (b[0] == iec::SOH && etxBeforeCheck()) {
        n = Notification::CommandMessage;
    } else {
        return waitForMore();
    }
    if (n != Notification::NegativeAck)
        mNakCount = 0;
    mIdle = true;
    mAnswer = mReceive;
    mQueue.push_back(n);
    mClock.defer();
}

qint64 SessionEngine::answerDeadline() const {
    // Each received byte earns twice its time on the line (10 bits a character: start, 7 data,
    // parity, stop): an answer may take the answer timer plus twice its own length at the line
    // speed, however its bytes are spread. Real meters pause between the lines of a long readout
    // while they compute them, so the line time alone would cut their answers; a peer that
    // trickles bytes still cannot keep the exchange alive.
    const qint64 baud = speedtable::baudOf(mPortSpeed);
    const qint64 bits = mFrameBytes * kDeadlineBitsPerByte;
    return mFrameSentAt + mTimerInterval + (bits * 1000 + baud - 1) / baud;
}

void SessionEngine::waitForMore() {
    const qint64 left = answerDeadline() - mClock.now();
    if (left <= 0)
        return answerTimerExpired();
    mClock.startAnswerTimer(int(qMin<qint64>(left, mTimerInterval)));
}

void SessionEngine::runDeferred() {
    if (mQueue.isEmpty())
        return;
    const Notification n = mQueue.takeFirst();
    handle(n);
}

void SessionEngine::drainNotifications() {
    while (!mQueue.isEmpty())
        runDeferred();
}

void SessionEngine::handle(Notification notification) {
    switch (notification) {
    case Notification::SignOnAnswer:
        return onSignOnAnswer();
    case Notification::Acknowledge:
        return onAcknowledge();
    case Notification::NegativeAck:
        return onNegativeAck();
    case Notification::CommandMessage:
        return onCommandMessage();
    case Notification::MeterBreak:
        return onMeterBreak();
    case Notification::DataMessage:
        return onDataMessage();
    }
}

void SessionEngine::resumeWaiting() {
    // An answer a raw command does not expect (an identification message, a break) is passed
    // over and the wait goes on: the data answer may still follow, and the answer timer ends the
    // exchange with event 520 when it does not.
    mReceive.clear();
    mIdle = false;
    waitForMore();
}

void SessionEngine::onSignOnAnswer() {
    if (mFrameKind == FrameKind::Raw)
        return resumeWaiting();
    if (mFrameKind != FrameKind::SignOn)
        return error(UnexpectedAnswer);
    const char z = mAnswer.size() > 4 ? mAnswer[4] : '\0';
    if (z < '0' || z > '9')
        return error(BadSpeedCharacter, true, false);
    mProposedSpeed = z - '0';
    QByteArray id = mAnswer.mid(5);
    if (id.endsWith('\n'))
        id.chop(1);
    if (id.endsWith('\r'))
        id.chop(1);
    raise(EvSignOnAnswer, 0, id);
    const int speed = mSpeedChange ? mProposedSpeed : mStartSpeed;
    waitReaction();
    mReceive.clear();
    switch (mMode) {
    case Mode::Readout:
        sendOptionSelect(FrameKind::ReadoutSelect, speed, true);
        break;
    case Mode::ListRead:
    case Mode::ListWrite:
    case Mode::OpenSession:
        sendOptionSelect(FrameKind::ProgrammingSelect, speed, true);
        break;
    case Mode::CollectorWrite:
        sendOptionSelect(FrameKind::CollectorSelect, speed, true);
        break;
    default:
        break;
    }
    // Also when nothing was sent: the timer then ends the exchange with event 520.
    mClock.startAnswerTimer(mTimerInterval);
}

void SessionEngine::onAcknowledge() {
    waitReaction();
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvAcknowledge);
    switch (mFrameKind) {
    case FrameKind::Password:
        sendRequestAt(0);
        return;
    case FrameKind::Read:
    case FrameKind::Write:
        return nextRequestOrFinish(false);
    case FrameKind::CollectorSelect:
        sendDataBlock();
        return;
    case FrameKind::DataBlock:
        raise(EvCollectorDone);
        return endSession(true, false);
    default:
        return error(UnexpectedAnswer);
    }
}

void SessionEngine::onNegativeAck() {
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvNegative);
    const bool resendable = mFrameKind == FrameKind::Password || mFrameKind == FrameKind::Read ||
                            mFrameKind == FrameKind::Write;
    ++mNakCount;
    if (mNakCount == 1 && resendable) {
        waitReaction();
        if (mFrameKind == FrameKind::Password)
            sendListPassword();
        else if (hasCurrentRequest())
            sendRequestAt(mListIndex);
        else
            error(UnexpectedAnswer);
        return;
    }
    mNakCount = 0;
    if (mFrameKind == FrameKind::Password)
        return error(PasswordRefused);
    if (!resendable || !hasCurrentRequest())
        return error(UnexpectedAnswer);
    addFailure(kNoDescription);
    ++mListIndex;
    if (mListIndex >= mRequests.size()) {
        waitReaction();
        return listFinish();
    }
    sendRequestAt(mListIndex);
}

void SessionEngine::onCommandMessage() {
    if (!iec::incomingCheckOk(mAnswer, mCheckCode)) {
        mIdle = true;
        mReceive.clear();
        return error(BadCheckCode, true, true, true);
    }
    if (mAnswer.mid(1, 2) != "P0")
        return error(UnexpectedAnswer);
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvPasswordRequest);
    if (mFrameKind != FrameKind::ProgrammingSelect)
        return error(UnexpectedAnswer);
    waitReaction();
    if (mMode == Mode::ListRead) {
        if (mPassword.isEmpty())
            sendRequestAt(0);
        else
            sendListPassword();
    } else if (mMode == Mode::ListWrite) {
        if (!mPassword.isEmpty())
            sendListPassword();
        else if (!mAskPassword)
            sendRequestAt(0);
        else
            askHostForPassword();
    } else {
        error(UnexpectedAnswer);
    }
}

void SessionEngine::askHostForPassword() {
    // The operand of P0 in its parentheses: SOH "P0" STX at the front, ETX and check at the end.
    const int tail = 1 + iec::checkLength(mCheckCode);
    QByteArray operand = mAnswer.mid(4, mAnswer.size() - 4 - tail);
    mAnswer = operand;
    mMode = Mode::PasswordWait;
    mClock.startAnswerTimer(mTimerInterval);
    mInPasswordEvent = true;
    const QByteArray asked = operand;
    raiseAndReadBack(EvAskPassword, operand);
    mInPasswordEvent = false;
    if (mMode != Mode::PasswordWait) {
        // The answer timer expired while the host was asking (its dialog runs the event loop):
        // the exchange has already ended with its one event 530.
        return;
    }
    mAnswer = operand;
    // A password the frame cannot carry is a password refused: nothing goes to the meter. The
    // operand handed back unchanged is the meter's own "(...)" and is sent as it came.
    const frametext::Grammar grammar =
        operand == asked ? frametext::Grammar::DataSet : frametext::Grammar::Password;
    if (operand == kRefused || refuses(operand, grammar) || !mClock.answerTimerActive())
        return answerTimerExpired();
    mClock.stopAnswerTimer();
    mPassword = operand;
    mMode = Mode::ListWrite;
    sendListPassword();
}

void SessionEngine::onMeterBreak() {
    if (mFrameKind == FrameKind::Raw)
        return resumeWaiting();
    const bool refused = mFrameKind == FrameKind::Password || mFrameKind == FrameKind::Write;
    mIdle = true;
    endSession(true, false);
    raise(EvProtocolError, refused ? PasswordRefused : UnexpectedAnswer);
}

void SessionEngine::onDataMessage() {
    if (!iec::incomingCheckOk(mAnswer, mCheckCode)) {
        mReceive.clear();
        raise(EvProtocolError, BadCheckCode);
        return endSession(true, false);
    }
    mAnswer = nulToDc3(mAnswer);
    if (mFrameKind == FrameKind::Raw) {
        mIdle = true;
        const int tail = 1 + iec::checkLength(mCheckCode);
        return raise(EvRawAnswer, 0, mAnswer.mid(1, mAnswer.size() - 1 - tail));
    }
    if (isMeterError(mAnswer))
        return onMeterErrorAnswer();
    if (mFrameKind == FrameKind::Read)
        return onReadAnswer();
    if (mFrameKind == FrameKind::ReadoutSelect)
        return onReadoutBlock();
    error(UnexpectedAnswer);
}

void SessionEngine::onMeterErrorAnswer() {
    // STX "(ERRnn)" ETX check: the reason kept in the failure list drops STX and everything
    // from the closing parenthesis on.
    const int tail = 1 + iec::checkLength(mCheckCode);
    QByteArray body = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    const qsizetype close = body.lastIndexOf(')');
    const QByteArray reason = close >= 0 ? body.left(close) : body;
    bool ok = false;
    const int nn = reason.mid(4).toInt(&ok);
    const int code = MeterError + (ok ? nn : 0);
    if (mMode == Mode::OpenSession) {
        mIdle = true;
        return raise(EvProtocolError, code);
    }
    if ((mFrameKind == FrameKind::Read || mFrameKind == FrameKind::Write) && hasCurrentRequest()) {
        addFailure(cp1251::decode(reason));
        return nextRequestOrFinish(true);
    }
    waitReaction();
    sendBreak();
    endSession(false, false);
    mIdle = true;
    raise(EvProtocolError, code);
}

void SessionEngine::onReadAnswer() {
    const int tail = 1 + iec::checkLength(mCheckCode);
    const QByteArray dataSet = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    if (mMode != Mode::OpenSession && !hasCurrentRequest())
        return error(UnexpectedAnswer);
    if (dataSet.isEmpty()) {
        addFailure(kNoDescription);
    } else {
        mAnswerBytes += dataSet.size();
        if (mAnswerBytes > kMaxAnswerBytes)
            return error(ReadAnswerFailed, false, false);
        mAnswers.append(splitLines(dataSet));
    }
    if (mMode == Mode::OpenSession) {
        mIdle = true;
        mReceive.clear();
        mAnswer.clear();
        raise(EvFinished, 0, QByteArray(), &mAnswers, &mFailures);
        mAnswers.clear();
        mFailures.clear();
        mAnswerBytes = 0;
        return;
    }
    waitReaction();
    nextRequestOrFinish(false);
}

void SessionEngine::onReadoutBlock() {
    mIdle = true;
    const int tail = 1 + iec::checkLength(mCheckCode);
    QByteArray text = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    if (text.endsWith("!\r\n"))
        text.chop(3);
    endSession(true, false);
    QStringList lines = splitLines(text);
    mRequests.clear();
    raise(EvFinished, 0, text, &lines, nullptr);
}

// ---------------------------------------------------------------- ending

bool SessionEngine::hasCurrentRequest() const {
    return mListIndex >= 0 && mListIndex < mRequests.size();
}

void SessionEngine::addFailure(const QString &reason) {
    // The data set of the read or write frame that failed: the current request of a list, or
    // the host's own frame in an open session.
    mFailures.append(cp1251::decode(mLastDataSet) + kSeparator + reason);
}

void SessionEngine::nextRequestOrFinish(bool waitFirst) {
    if (waitFirst)
        waitReaction();
    ++mListIndex;
    if (mListIndex >= mRequests.size())
        return listFinish();
    sendRequestAt(mListIndex);
}

void SessionEngine::listFinish() {
    sendBreak();
    mIdle = true;
    mAnswer.clear();
    mReceive.clear();
    endSession(true, false);
    QByteArray text;
    for (const QString &line : std::as_const(mAnswers))
        text.append(cp1251::encodeOrReplace(line)).append("\r\n");
    raise(EvFinished, 0, text, &mAnswers, &mFailures);
}

void SessionEngine::endSession(bool returnToStart, bool sendBreakFrame) {
    mIdle = true;
    mMode = Mode::Idle;
    mFrameKind = FrameKind::Break;
    mNakCount = 0;
    if (sendBreakFrame)
        sendBreak();
    if (returnToStart) {
        setPortSpeedIndex(mStartSpeed);
        setRtsIdle();
        raise(EvSpeed, mStartSpeed);
    }
}

void SessionEngine::error(int code, bool returnToStart, bool sendBreakFrame, bool eventFirst) {
    mIdle = true;
    if (eventFirst)
        raise(EvProtocolError, code);
    endSession(returnToStart, sendBreakFrame);
    if (!eventFirst)
        raise(EvProtocolError, code);
}

void SessionEngine::PortErrorSignal(int mask) {
    if (mIdle)
        return;
    mClock.stopAnswerTimer();
    mIdle = true;
    mLastError = mask;
    mMode = Mode::Idle;
    setPortSpeedIndex(mStartSpeed);
    setRtsIdle();
    raise(EvSpeed, mCurrentSpeed);
    raise(EvReceiveError, mask);
}

void SessionEngine::answerTimerExpired() {
    mIdle = true;
    mClock.stopAnswerTimer();
    if (mMode == Mode::PasswordWait) {
        endSession(true, true);
        // Refusing the password ends the exchange like a password never given: the host learns
        // that the write did not happen.
        raise(EvProtocolError, NoPassword);
        mMode = Mode::Idle;
        return;
    }
    if (mPortSpeed != mStartSpeed) {
        setPortSpeedIndex(mStartSpeed);
        setRtsIdle();
    }
    mReceive.clear();
    mMode = Mode::Idle;
    raise(EvNoAnswer);
}

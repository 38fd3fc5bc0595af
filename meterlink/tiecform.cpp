/*
 * Runs meter exchanges over a LinkPort, using a LinkClock for sleeps, the answer timer and
 * deferred calls, and reports each step through the EventSink. A start call sets mMode and writes
 * the sign-on, and each later frame records its FrameKind so the handlers know what the meter is
 * answering. PortData gathers chunks into mReceive and drops the echo; classify decides when a
 * whole answer is there and queues it; the deferred handle then dispatches to an on* handler that
 * writes the next frame or ends the exchange. mIdle blocks receiving from the moment an answer is
 * taken until another frame expecting an answer is written or a raw wait resumes.
 */
#include "meterlink/tiecform.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/speedtable.h"

namespace {

// Joins a failed data set and its reason into one failure entry, as in "XXXXX()~~~(ERR12".
const QString kSeparator = QStringLiteral("~~~");
// The reason stored when a request is given up after two NAKs, or when its read answer is empty.
const QString kNoDescription = QStringLiteral("<Нет описания>");
// The reply with which the host refuses to give a password. askHostForPassword then ends the
// exchange through Timer1Timer.
const QByteArray kRefused = QByteArrayLiteral("---");

QByteArray nulToDc3(QByteArray bytes)
{
    // Every NUL byte becomes 0x13, and the length stays the same. This applies to chunks passed to
    // the host and to data answers before they are parsed.
    return bytes.replace('\0', '\x13');
}

// Splits received text into lines at CR LF, LF or CR; a final line break ends the last line
// rather than starting an empty one.
QStringList splitLines(const QByteArray &text)
{
    // "A\r\nB\rC" gives A, B, C. "\r\n\r\n" gives two empty lines. LF then CR counts as two
    // breaks, so "A\n\rB" gives A, an empty line, and B.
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

bool isMeterError(const QByteArray &answer)
{
    // Only bytes 2 to 4 are compared, ignoring case. For STX "(ERR12)" these are "ERR"; any answer
    // of at least five bytes with err there counts, whatever its first byte.
    return answer.size() >= 5 && answer.mid(2, 3).toLower() == "err";
}

} // namespace

// The engine registers for port and clock events, then sets the line to speed index 0, 7 data
// bits, even parity and one stop bit before any device is opened.
TIECForm::TIECForm(LinkPort &port, LinkClock &clock, EventSink sink)
    : mPort(port), mClock(clock), mSink(std::move(sink))
{
    mPort.setEvents(this);
    mClock.setEvents(this);
    mPort.setBaudRate(speedtable::baudOf(0));
    mPort.setDataBits(7);
    mPort.setParity(LinkPort::Parity::Even);
    mPort.setStopBits(LinkPort::StopBits::One);
}

TIECForm::~TIECForm()
{
    // The timer is stopped and the port closed while the engine is still registered. Only then are
    // the event receivers cleared.
    mClock.stopAnswerTimer();
    mPort.close();
    mPort.setEvents(nullptr);
    mClock.setEvents(nullptr);
}

// ---------------------------------------------------------------- events

void TIECForm::raise(int code, int value, const QByteArray &text, QStringList *first,
                     QStringList *second)
{
    // The sink receives a local copy, so nothing it does to the bytes reaches the caller's buffer.
    QByteArray copy = text;
    // Only protocol-error events set mLastError here. Receive errors set it directly in PortData
    // and PortErrorSignal.
    if (code == EvProtocolError)
        mLastError = value;
    if (mSink)
        mSink(code, value, copy, first, second);
}

void TIECForm::raiseAndReadBack(int code, QByteArray &text)
{
    // The caller's own buffer goes to the sink, so the host can replace its contents.
    // askHostForPassword reads the password back this way.
    if (mSink)
        mSink(code, 0, text, nullptr, nullptr);
}

// ---------------------------------------------------------------- port settings

bool TIECForm::openPort(const QString &device)
{
    if (mMode != Mode::Idle)
        return false;
    // Notifications still queued for the old device are handled now, so none of them runs against
    // the new one.
    if (mPort.isOpen()) {
        mPort.close();
        drainNotifications();
    }
    mDeviceName = device;
    setPortSpeedIndex(mStartSpeed);
    // The outcome is not known here: openPort returns true once the open is asked for, and
    // PortOpen reports the result.
    mPort.open(device);
    return true;
}

bool TIECForm::closePort()
{
    return mPort.close();
}

void TIECForm::PortOpen(int errorCode)
{
    raise(EvPortOpened, errorCode);
    if (errorCode != 0)
        return;
    // DTR is raised, and RTS goes to its idle level, only when the port opened without error.
    mPort.setDtr(true);
    setRtsIdle();
}

// Unlike the other setters, this one also works during an exchange. It moves both the start and
// the current speed, and the port itself.
bool TIECForm::setStartBaudRate(int index)
{
    if (!speedtable::isValid(index))
        return false;
    mStartSpeed = index;
    mCurrentSpeed = index;
    setPortSpeedIndex(index);
    setRtsIdle();
    return true;
}

bool TIECForm::setPortBaudRate(int index)
{
    // Only the port moves. mStartSpeed stays, so the next break, endSession or timeout switches
    // back to it.
    if (mMode != Mode::Idle || !speedtable::isValid(index))
        return false;
    setPortSpeedIndex(index);
    setRtsIdle();
    return true;
}

bool TIECForm::setDataBits(int bits)
{
    if (mMode != Mode::Idle)
        return false;
    // Out-of-range values fall back to 7, the constructor's setting. Parity and stop bits below
    // fall back the same way to even and one.
    mPort.setDataBits(bits >= 5 && bits <= 8 ? bits : 7);
    return true;
}

bool TIECForm::setParity(int code)
{
    if (mMode != Mode::Idle)
        return false;
    mPort.setParity(code >= 0 && code <= 4 ? LinkPort::Parity(code) : LinkPort::Parity::Even);
    return true;
}

bool TIECForm::setStopBits(int code)
{
    if (mMode != Mode::Idle)
        return false;
    mPort.setStopBits(code >= 0 && code <= 2 ? LinkPort::StopBits(code) : LinkPort::StopBits::One);
    return true;
}

bool TIECForm::setRtsControl(bool rtsOnWhileSending)
{
    // Returns the new setting, not success.
    mRtsControl = rtsOnWhileSending;
    return mRtsControl;
}

bool TIECForm::setCheckCode(bool bcc)
{
    // Returns true for BCC and false for CRC, not whether the change worked.
    mCheckCode = bcc ? iec::CheckCode::Bcc : iec::CheckCode::Crc;
    return bcc;
}

bool TIECForm::setTimerInterval(int ms)
{
    if (ms <= 0)
        return false;
    mTimerInterval = ms;
    return true;
}

bool TIECForm::setReactionInterval(int ms)
{
    // A negative value read as unsigned would make every reply wait for weeks.
    if (ms < 0)
        return false;
    // The value is kept in milliseconds and added to mLastReceive by waitReaction. Zero lets
    // replies go out at once.
    mReactionInterval = unsigned(ms);
    return true;
}

void TIECForm::setPortSpeedIndex(int index)
{
    // mPortSpeed tracks the index the port runs at. Timer1Timer compares it with mStartSpeed to
    // decide whether to switch back.
    mPortSpeed = index;
    mPort.setBaudRate(speedtable::baudOf(index));
}

void TIECForm::setRtsIdle()
{
    // The idle level is the opposite of writeFrame's sending level. With RTS control, RTS is on
    // only while sending; without it, RTS is off while sending and on otherwise.
    mPort.setRts(!mRtsControl);
}

// ---------------------------------------------------------------- writing

int TIECForm::writeFrame(const QByteArray &frame)
{
    // RTS goes to the sending level, then the engine waits 100 ms before the first byte.
    mPort.setRts(mRtsControl);
    mClock.sleep(100);
    for (char byte : frame) {
        if (!mPort.sendByte(byte)) {
            // Leave the converter listening: a line held at the transmitting level deafens it.
            setRtsIdle();
            // Returns 0 at the first byte that fails, otherwise the frame's length. Callers
            // compare the result with the size, so an empty frame counts as written.
            return 0;
        }
    }
    // The last stop bit must leave the line before the converter turns round.
    mClock.sleep(35);
    setRtsIdle();
    return int(frame.size());
}

// Sleeps in 1 ms steps until mReactionInterval has passed since the last chunk arrived. With the
// last chunk at 1000 and an interval of 200, it returns once now() reaches 1200; if that time has
// already passed, it returns at once.
void TIECForm::waitReaction()
{
    // IEC 62056-21: the minimum reaction time before a reply frame.
    const qint64 due = mLastReceive + qint64(mReactionInterval);
    while (mClock.now() < due)
        mClock.sleep(1);
}

bool TIECForm::sendExpectingAnswer(FrameKind kind, const QByteArray &frame, int newSpeed)
{
    // The kind is recorded before writing. A failed write therefore still changes mFrameKind, but
    // starts no timer and leaves mIdle as it was.
    mFrameKind = kind;
    if (writeFrame(frame) != frame.size())
        return false;
    // The switch comes after the frame is out, so the select travels at the old speed and the
    // answer is heard at the new one.
    if (newSpeed >= 0) {
        setPortSpeedIndex(newSpeed);
        setRtsIdle();
        mPort.setDtr(true);
        mCurrentSpeed = newSpeed;
        raise(EvSpeed, newSpeed);
    }
    mReceive.clear();
    mIdle = false;
    // PortData strips this frame from the front of the answer while mEchoPending is set.
    mLastSent = frame;
    mEchoPending = true;
    raise(EvFrameSent, 0, frame);
    mClock.startAnswerTimer(mTimerInterval);
    return true;
}

bool TIECForm::sendChecked(FrameKind kind, const QByteArray &frame)
{
    return sendExpectingAnswer(kind, iec::withCheck(frame, mCheckCode));
}

bool TIECForm::sendSignOn(const QByteArray &address)
{
    // With address "12345" the frame is "/?12345!" CR LF. An empty address gives "/?!" CR LF.
    return sendExpectingAnswer(FrameKind::SignOn, "/?" + address + "!\r\n");
}

bool TIECForm::sendRequest(const QByteArray &address)
{
    return sendSignOn(address);
}

bool TIECForm::sendOptionSelect(FrameKind kind, int index, bool changeSpeed)
{
    if (!speedtable::isValid(index))
        return false;
    const char modeChar = kind == FrameKind::ReadoutSelect       ? '0'
                          : kind == FrameKind::ProgrammingSelect ? '1'
                                                                 : '2';
    // Index 5 in readout mode with a speed change gives ACK "050" CR LF, and the port moves to 5.
    // Without a speed change the digit is mStartSpeed and the port stays.
    const int z = changeSpeed ? index : mStartSpeed;
    QByteArray frame;
    frame.append(iec::ACK).append('0').append(char('0' + z)).append(modeChar).append("\r\n");
    return sendExpectingAnswer(kind, frame, changeSpeed ? z : -1);
}

bool TIECForm::sendBreak()
{
    QByteArray frame;
    // SOH "B0" ETX plus the check.
    frame.append(iec::SOH).append("B0").append(iec::ETX);
    frame = iec::withCheck(frame, mCheckCode);
    mFrameKind = FrameKind::Break;
    // A break expects no answer: it starts no timer, and sets mIdle so later bytes are dropped.
    if (writeFrame(frame) != frame.size())
        return false;
    // The break is written at the session speed; the port goes back to the start speed only
    // afterwards.
    setPortSpeedIndex(mStartSpeed);
    setRtsIdle();
    mIdle = true;
    mLastSent = frame;
    mEchoPending = true;
    raise(EvFrameSent, 0, frame);
    raise(EvSpeed, mCurrentSpeed);
    return true;
}

bool TIECForm::sendPassword(const QByteArray &password)
{
    // These frames are only written inside a sequence or an open session. Idle returns false and
    // writes nothing.
    if (mMode == Mode::Idle)
        return false;
    QByteArray frame;
    frame.append(iec::SOH).append("P1").append(iec::STX);
    frame.append('(').append(password).append(')').append(iec::ETX);
    return sendChecked(FrameKind::Password, frame);
}

bool TIECForm::sendReadCommand(const QByteArray &dataSet)
{
    if (mMode == Mode::Idle)
        return false;
    QByteArray frame;
    frame.append(iec::SOH).append("R1").append(iec::STX).append(dataSet).append(iec::ETX);
    // addFailure names the failing request by this data set, so it is recorded before sending.
    mLastDataSet = dataSet;
    return sendChecked(FrameKind::Read, frame);
}

bool TIECForm::sendWriteCommand(const QByteArray &dataSet)
{
    if (mMode == Mode::Idle)
        return false;
    QByteArray frame;
    frame.append(iec::SOH).append("W1").append(iec::STX).append(dataSet).append(iec::ETX);
    mLastDataSet = dataSet;
    return sendChecked(FrameKind::Write, frame);
}

bool TIECForm::sendCommand(const QByteArray &text, bool addCheck)
{
    // Works in any mode, Idle included. Answers go through the Raw branches of the handlers.
    return sendExpectingAnswer(FrameKind::Raw,
                               addCheck ? iec::withCheck(text, mCheckCode) : text);
}

bool TIECForm::sendModemCommand(const QByteArray &text)
{
    mFrameKind = FrameKind::Modem;
    // The mode is forced to Idle, and no answer timer is started. Replies reach the host only
    // through PortData's modem branch.
    mMode = Mode::Idle;
    if (writeFrame(text) != text.size())
        return false;
    mReceive.clear();
    raise(EvFrameSent, 0, text);
    return true;
}

bool TIECForm::continued(bool sent)
{
    // A frame the sequence could not write leaves nothing to wait for: the answer timer ends
    // the exchange with event 520 instead of leaving it open for ever.
    if (!sent)
        mClock.startAnswerTimer(mTimerInterval);
    return sent;
}

bool TIECForm::sendDataBlock()
{
    // STX, each request followed by CR LF, then "!" CR LF and ETX, plus the check.
    QByteArray frame(1, iec::STX);
    for (const QByteArray &line : std::as_const(mRequests))
        frame.append(line).append("\r\n");
    frame.append("!\r\n").append(iec::ETX);
    return continued(sendChecked(FrameKind::DataBlock, frame));
}

bool TIECForm::sendRequestAt(qsizetype index)
{
    mListIndex = index;
    // An index outside the list ends the exchange with UnexpectedAnswer instead of sending.
    if (!hasCurrentRequest()) {
        error(UnexpectedAnswer);
        return false;
    }
    const QByteArray &request = mRequests.at(index);
    return continued(mMode == Mode::ListRead ? sendReadCommand(request)
                                             : sendWriteCommand(request));
}

bool TIECForm::sendListPassword()
{
    return continued(sendPassword(mPassword));
}

// ---------------------------------------------------------------- sequences

bool TIECForm::beginSequence(Mode mode, const QByteArray &address, const QStringList *requests)
{
    // Every request is encoded before anything changes, so one that cannot be encoded leaves all
    // state as it was.
    QList<QByteArray> encoded;
    if (requests) {
        for (const QString &request : *requests) {
            // A request the meter's code page cannot carry is refused before anything is sent.
            const auto bytes = cp1251::encode(request);
            if (!bytes)
                return false;
            encoded.append(*bytes);
        }
    }
    mMode = mode;
    mNakCount = 0;
    mReceive.clear();
    mAnswers.clear();
    mFailures.clear();
    mAnswerBytes = 0;
    // The mode is set before the sign-on is written. On failure it is put back to Idle, and the
    // request list stays untouched.
    if (!sendSignOn(address)) {
        mMode = Mode::Idle;
        return false;
    }
    // The requests and index are stored only after the sign-on went out. They are first used when
    // the meter's answers are handled on the deferred call.
    mRequests = encoded;
    mListIndex = 0;
    return true;
}

bool TIECForm::startReadout(const QByteArray &address, bool changeSpeed)
{
    mSpeedChange = changeSpeed;
    return beginSequence(Mode::Readout, address, nullptr);
}

bool TIECForm::startListRead(const QStringList &requests, const QByteArray &address,
                             const QByteArray &password)
{
    if (requests.isEmpty())
        return false;
    if (!beginSequence(Mode::ListRead, address, &requests))
        return false;
    // Set after the sign-on is written. They are read only when the meter's P0 request is handled.
    mPassword = password;
    mAskPassword = false;
    return true;
}

bool TIECForm::startListWrite(const QStringList &requests, const QByteArray &address,
                              const QByteArray &password, bool askPassword, bool changeSpeed)
{
    if (requests.isEmpty())
        return false;
    mSpeedChange = changeSpeed;
    if (!beginSequence(Mode::ListWrite, address, &requests))
        return false;
    mPassword = password;
    mAskPassword = askPassword;
    return true;
}

bool TIECForm::startCollectorWrite(const QStringList &lines, bool changeSpeed)
{
    if (lines.isEmpty())
        return false;
    mSpeedChange = changeSpeed;
    // A collector write always signs on with an empty address.
    return beginSequence(Mode::CollectorWrite, QByteArray(), &lines);
}

bool TIECForm::openSession(const QByteArray &address)
{
    // No request list: the host drives the session with sendReadCommand, sendWriteCommand and
    // sendPassword.
    return beginSequence(Mode::OpenSession, address, nullptr);
}

void TIECForm::closeSession()
{
    endSession(true, true);
}

// ---------------------------------------------------------------- receiving

void TIECForm::PortData(int count)
{
    const QByteArray chunk = mPort.read(count);
    // In modem mode while idle, each chunk goes to the host as a modem answer before any other
    // check, whether or not the engine is waiting.
    const bool forwarded = mModemMode && mMode == Mode::Idle;
    if (forwarded) {
        raise(EvModemAnswer, 0, chunk);
        raise(EvChunkReceived, 0, chunk);
    }
    if (mIdle)
        return;
    mClock.stopAnswerTimer();
    // A short read (fewer bytes than announced) or more than kMaxAnswerBytes in all ends the
    // exchange. The mask is 0 for a short read and LeRxOverflow for an overflow.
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
    // With "/?!" CR LF sent, a first chunk "/?" neither matches nor is longer, so the echo stays
    // pending. After "!\r\n/AB" arrives, the buffer starts with the frame, which is removed,
    // leaving "/AB".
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
    if (!forwarded)
        raise(EvChunkReceived, 0, nulToDc3(chunk));
    // waitReaction measures the reaction time from here.
    mLastReceive = mClock.now();
    classify();
}

void TIECForm::classify()
{
    const QByteArray &b = mReceive;
    const int check = iec::checkLength(mCheckCode);
    const auto etxBeforeCheck = [&] {
        // ETX must sit just before the check bytes, in an answer of at least two bytes plus the
        // check.
        return b.size() >= 2 + check && b[b.size() - 1 - check] == iec::ETX;
    };
    Notification n;
    // Nothing is left after the echo, so the timer is restarted and the engine waits for more.
    if (b.isEmpty()) {
        mClock.startAnswerTimer(mTimerInterval);
        return;
    }
    // ACK and NAK are recognised by the first byte alone, and any bytes after it are ignored.
    if (b[0] == iec::ACK) {
        n = Notification::Acknowledge;
    } else if (b[0] == iec::NAK) {
        n = Notification::NegativeAck;
    } else if (b[0] == '/' && b.back() == iec::LF) {
        n = Notification::SignOnAnswer;
    } else if (b[0] == iec::STX && etxBeforeCheck()) {
        n = Notification::DataMessage;
    } else if (b.startsWith(QByteArrayView("\x01" "B0" "\x03"))) {
        n = Notification::MeterBreak;
    } else if (b[0] == iec::SOH && etxBeforeCheck()) {
        n = Notification::CommandMessage;
    } else {
        // Not yet a whole answer: the timer restarts, and the next chunk is added to the same
        // buffer.
        mClock.startAnswerTimer(mTimerInterval);
        return;
    }
    // Any answer other than NAK resets the count, so only NAKs in a row count as repeated.
    if (n != Notification::NegativeAck)
        mNakCount = 0;
    // From here on new chunks are dropped, until the handler writes another frame or resumes a raw
    // wait.
    mIdle = true;
    mAnswer = mReceive;
    mQueue.push_back(n);
    // The handler runs on the clock's deferred call, outside the port callback that delivered the
    // bytes.
    mClock.defer();
}

void TIECForm::runDeferred()
{
    // Handles one queued notification per call. drainNotifications below loops until the queue is
    // empty.
    if (mQueue.isEmpty())
        return;
    const Notification n = mQueue.takeFirst();
    handle(n);
}

void TIECForm::drainNotifications()
{
    while (!mQueue.isEmpty())
        runDeferred();
}

void TIECForm::handle(Notification notification)
{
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

void TIECForm::resumeWaiting()
{
    // An answer a raw command does not expect (an identification message, a break) is passed
    // over and the wait goes on: the data answer may still follow, and the answer timer ends the
    // exchange with event 520 when it does not.
    mReceive.clear();
    mIdle = false;
    mClock.startAnswerTimer(mTimerInterval);
}

void TIECForm::onSignOnAnswer()
{
    if (mFrameKind == FrameKind::Raw)
        return resumeWaiting();
    if (mFrameKind != FrameKind::SignOn)
        return error(UnexpectedAnswer);
    // In "/ABC5XYZ" CR LF, index 4 is '5', so the proposed speed is 5 and the reported
    // identification is "XYZ".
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
    // Without a speed change, the select carries mStartSpeed even though the meter proposed
    // another speed.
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

void TIECForm::onAcknowledge()
{
    waitReaction();
    // In an open session or after a raw command, the engine only reports the ACK.
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvAcknowledge);
    switch (mFrameKind) {
    case FrameKind::Password:
        // An acknowledged password leads to the first request of the list.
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
        // The second acknowledgement, of the data block, ends a collector write without a break.
        return endSession(true, false);
    default:
        return error(UnexpectedAnswer);
    }
}

void TIECForm::onNegativeAck()
{
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvNegative);
    // Only password, read and write frames are resent. A NAK to any other frame ends the exchange
    // at the first NAK.
    const bool resendable = mFrameKind == FrameKind::Password || mFrameKind == FrameKind::Read ||
                            mFrameKind == FrameKind::Write;
    ++mNakCount;
    // The first NAK resends the same frame after the reaction time, and the count stays at 1.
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
    // A second NAK to the password ends the exchange with PasswordRefused.
    if (mFrameKind == FrameKind::Password)
        return error(PasswordRefused);
    if (!resendable || !hasCurrentRequest())
        return error(UnexpectedAnswer);
    // A second NAK to a read or write records the request as failed and goes on with the next one.
    // After the last request, the list finishes.
    addFailure(kNoDescription);
    ++mListIndex;
    if (mListIndex >= mRequests.size()) {
        waitReaction();
        return listFinish();
    }
    sendRequestAt(mListIndex);
}

void TIECForm::onCommandMessage()
{
    // The error is reported before the break and the speed reset, unlike a bad data message, which
    // ends without a break.
    if (!iec::incomingCheckOk(mAnswer, mCheckCode)) {
        mIdle = true;
        mReceive.clear();
        return error(BadCheckCode, true, true, true);
    }
    // Only the meter's P0 request is accepted as a command message.
    if (mAnswer.mid(1, 2) != "P0")
        return error(UnexpectedAnswer);
    if (mMode == Mode::OpenSession || mFrameKind == FrameKind::Raw)
        return raise(EvPasswordRequest);
    if (mFrameKind != FrameKind::ProgrammingSelect)
        return error(UnexpectedAnswer);
    waitReaction();
    // List read: with a password, the password goes first; without one, the first request is sent
    // straight away.
    if (mMode == Mode::ListRead) {
        if (mPassword.isEmpty())
            sendRequestAt(0);
        else
            sendListPassword();
    } else if (mMode == Mode::ListWrite) {
        // List write: a given password is sent. With none, the first write goes out at once if
        // asking is off, otherwise the host is asked.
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

void TIECForm::askHostForPassword()
{
    // The operand of P0 in its parentheses: SOH "P0" STX at the front, ETX and check at the end.
    const int tail = 1 + iec::checkLength(mCheckCode);
    // From SOH "P0" STX "(12345678)" ETX check, the operand is "(12345678)", parentheses included.
    QByteArray operand = mAnswer.mid(4, mAnswer.size() - 4 - tail);
    mAnswer = operand;
    mMode = Mode::PasswordWait;
    // The timer runs while the host is asked, so a dialog that never returns still ends the
    // exchange.
    mClock.startAnswerTimer(mTimerInterval);
    mInPasswordEvent = true;
    raiseAndReadBack(EvAskPassword, operand);
    mInPasswordEvent = false;
    if (mMode != Mode::PasswordWait) {
        // The answer timer expired while the host was asking (its dialog runs the event loop):
        // the exchange has already ended with its one event 530.
        return;
    }
    // A refusal, or a timer that ran out during the call, ends the exchange with NoPassword
    // through Timer1Timer. Otherwise the timer is stopped, and the reply goes out as the password.
    mAnswer = operand;
    if (operand == kRefused || !mClock.answerTimerActive())
        return Timer1Timer();
    mClock.stopAnswerTimer();
    mPassword = operand;
    mMode = Mode::ListWrite;
    sendListPassword();
}

void TIECForm::onMeterBreak()
{
    if (mFrameKind == FrameKind::Raw)
        return resumeWaiting();
    // A break after a password or write frame counts as a refused password. Any other break counts
    // as an unexpected answer.
    const bool refused = mFrameKind == FrameKind::Password || mFrameKind == FrameKind::Write;
    mIdle = true;
    // The session ends before the error is raised, so the host sees the speed event first.
    endSession(true, false);
    raise(EvProtocolError, refused ? PasswordRefused : UnexpectedAnswer);
}

void TIECForm::onDataMessage()
{
    if (!iec::incomingCheckOk(mAnswer, mCheckCode)) {
        mReceive.clear();
        // A data message with a bad check is reported, and the exchange ends at the start speed
        // without a break.
        raise(EvProtocolError, BadCheckCode);
        return endSession(true, false);
    }
    mAnswer = nulToDc3(mAnswer);
    if (mFrameKind == FrameKind::Raw) {
        mIdle = true;
        const int tail = 1 + iec::checkLength(mCheckCode);
        // The body between STX and ETX plus check is reported. For STX "TIME_(12:30:00)" ETX check
        // this is "TIME_(12:30:00)".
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

void TIECForm::onMeterErrorAnswer()
{
    // STX "(ERRnn)" ETX check: the reason kept in the failure list drops STX and everything
    // from the closing parenthesis on.
    const int tail = 1 + iec::checkLength(mCheckCode);
    // With body "(ERR12)", the closing parenthesis sits at index 6, so the reason is "(ERR12".
    // reason.mid(4) reads 12, and the code is MeterError plus 12; a non-numeric tail adds 0.
    QByteArray body = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    const qsizetype close = body.lastIndexOf(')');
    const QByteArray reason = close >= 0 ? body.left(close) : body;
    bool ok = false;
    const int nn = reason.mid(4).toInt(&ok);
    const int code = MeterError + (ok ? nn : 0);
    // In an open session the error is only reported. The session stays open for the host's next
    // command.
    if (mMode == Mode::OpenSession) {
        mIdle = true;
        return raise(EvProtocolError, code);
    }
    if ((mFrameKind == FrameKind::Read || mFrameKind == FrameKind::Write) &&
        hasCurrentRequest()) {
        addFailure(cp1251::decode(reason));
        // Inside a list, the request fails and the list goes on. The reaction wait comes first,
        // because this path has not waited yet.
        return nextRequestOrFinish(true);
    }
    // Any other error answer (for example, to the readout select) writes a break. The break itself
    // switches the port to the start speed.
    waitReaction();
    sendBreak();
    endSession(false, false);
    mIdle = true;
    raise(EvProtocolError, code);
}

void TIECForm::onReadAnswer()
{
    const int tail = 1 + iec::checkLength(mCheckCode);
    const QByteArray dataSet = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    if (mMode != Mode::OpenSession && !hasCurrentRequest())
        return error(UnexpectedAnswer);
    // An empty answer counts as a failed request rather than an answer with no lines.
    if (dataSet.isEmpty()) {
        addFailure(kNoDescription);
    } else {
        mAnswerBytes += dataSet.size();
        // Read answers of a list add up. Once their total passes kMaxAnswerBytes, the exchange
        // ends without a break or a speed reset.
        if (mAnswerBytes > kMaxAnswerBytes)
            return error(ReadAnswerFailed, false, false);
        mAnswers.append(splitLines(dataSet));
    }
    if (mMode == Mode::OpenSession) {
        // An open session reports each read answer on its own, then clears both lists for the next
        // one.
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

void TIECForm::onReadoutBlock()
{
    mIdle = true;
    const int tail = 1 + iec::checkLength(mCheckCode);
    QByteArray text = mAnswer.mid(1, mAnswer.size() - 1 - tail);
    // For "A(1)" CR LF "!" CR LF, the text becomes "A(1)" CR LF, and the lines hold just "A(1)".
    if (text.endsWith("!\r\n"))
        text.chop(3);
    // The speed reset is reported before the finish event. A readout passes no failure list.
    endSession(true, false);
    QStringList lines = splitLines(text);
    mRequests.clear();
    raise(EvFinished, 0, text, &lines, nullptr);
}

// ---------------------------------------------------------------- ending

bool TIECForm::hasCurrentRequest() const
{
    // False when mListIndex is outside the list. The list's handlers then end with
    // UnexpectedAnswer.
    return mListIndex >= 0 && mListIndex < mRequests.size();
}

void TIECForm::addFailure(const QString &reason)
{
    // The data set of the read or write frame that failed: the current request of a list, or
    // the host's own frame in an open session.
    mFailures.append(cp1251::decode(mLastDataSet) + kSeparator + reason);
}

void TIECForm::nextRequestOrFinish(bool waitFirst)
{
    // True from the error-answer path, which has not waited yet. onReadAnswer and onAcknowledge
    // wait before calling with false.
    if (waitFirst)
        waitReaction();
    ++mListIndex;
    if (mListIndex >= mRequests.size())
        return listFinish();
    sendRequestAt(mListIndex);
}

void TIECForm::listFinish()
{
    // The break goes out first, then the speed event, and the finish event comes last.
    sendBreak();
    mIdle = true;
    mAnswer.clear();
    mReceive.clear();
    endSession(true, false);
    QByteArray text;
    // The finished text is rebuilt from the decoded answer lines, each encoded again and ended
    // with CR LF.
    for (const QString &line : std::as_const(mAnswers))
        text.append(cp1251::encodeOrReplace(line)).append("\r\n");
    raise(EvFinished, 0, text, &mAnswers, &mFailures);
}

void TIECForm::endSession(bool returnToStart, bool sendBreakFrame)
{
    mIdle = true;
    mMode = Mode::Idle;
    // The mode and kind are reset, so a notification still queued finds no sequence to continue.
    mFrameKind = FrameKind::Break;
    mNakCount = 0;
    if (sendBreakFrame)
        sendBreak();
    // With both flags false, only the state is reset. The port keeps its speed, and no event is
    // raised.
    if (returnToStart) {
        setPortSpeedIndex(mStartSpeed);
        setRtsIdle();
        raise(EvSpeed, mStartSpeed);
    }
}

void TIECForm::error(int code, bool returnToStart, bool sendBreakFrame, bool eventFirst)
{
    mIdle = true;
    // eventFirst chooses whether the error event comes before or after the break and speed events.
    if (eventFirst)
        raise(EvProtocolError, code);
    endSession(returnToStart, sendBreakFrame);
    if (!eventFirst)
        raise(EvProtocolError, code);
}

void TIECForm::PortErrorSignal(int mask)
{
    // Line errors reported while nothing is awaited are dropped.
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

void TIECForm::Timer1Timer()
{
    mIdle = true;
    mClock.stopAnswerTimer();
    // Password wait ended by the timer or by a refusal: a break is written, and the port returns
    // to the start speed before NoPassword is raised.
    if (mMode == Mode::PasswordWait) {
        endSession(true, true);
        // Refusing the password ends the exchange like a password never given: the host learns
        // that the write did not happen.
        raise(EvProtocolError, NoPassword);
        mMode = Mode::Idle;
        return;
    }
    // A plain timeout writes no break. The port switches back only if it left the start speed.
    if (mPortSpeed != mStartSpeed) {
        setPortSpeedIndex(mStartSpeed);
        setRtsIdle();
    }
    mReceive.clear();
    mMode = Mode::Idle;
    raise(EvNoAnswer);
}

/*
 * Sending half of the meter session engine: it holds the line settings, builds and writes every
 * outgoing frame, and starts the automatic sequences. Setters that change the line refuse while a
 * sequence runs (mode not Idle). Each frame goes through writeFrame, which raises RTS, pauses for
 * the lead, writes byte by byte, pauses for the trail and drops RTS. sendExpectingAnswer then
 * clears the receive buffer, clears mIdle and arms the answer timer, so the bytes handled in
 * PortData are judged as this frame's answer. A sequence only writes its sign-on here; the answer
 * handlers send each later frame.
 */
#include "meterlink/sessionengine.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/speedtable.h"

// Registers itself for both port and clock events and sets a 7-bit, even-parity, one-stop-bit line
// at speed index 0, the same index mStartSpeed starts with.
SessionEngine::SessionEngine(LinkPort &port, LinkClock &clock, EventSink sink)
    : mPort(port), mClock(clock), mSink(std::move(sink)) {
    mPort.setEvents(this);
    mClock.setEvents(this);
    mPort.setBaudRate(speedtable::baudOf(0));
    mPort.setDataBits(7);
    mPort.setParity(LinkPort::Parity::Even);
    mPort.setStopBits(LinkPort::StopBits::One);
}

// Stops the timer and detaches both event receivers so that no callback reaches the engine after
// it is gone.
SessionEngine::~SessionEngine() {
    mClock.stopAnswerTimer();
    mPort.close();
    mPort.setEvents(nullptr);
    mClock.setEvents(nullptr);
}

// ---------------------------------------------------------------- events

void SessionEngine::raise(int code, int value, const QByteArray &text, QStringList *first,
                          QStringList *second) {
    // The sink takes a non-const reference and the host may change the text; the copy keeps the
    // caller's bytes untouched.
    QByteArray copy = text;
    // Stored before the sink runs, so the host can already read lastErrorCode() inside its
    // handler.
    if (code == EvProtocolError)
        mLastError = value;
    if (mSink)
        mSink(code, value, copy, first, second);
}

// Passes the caller's own buffer, so whatever the host writes into text comes back to the caller.
void SessionEngine::raiseAndReadBack(int code, QByteArray &text) {
    if (mSink)
        mSink(code, 0, text, nullptr, nullptr);
}

// ---------------------------------------------------------------- port settings

bool SessionEngine::openPort(const QString &device) {
    // Refused during a sequence. Returns true once the open is requested; its outcome arrives
    // later as PortOpen's errorCode.
    if (mMode != Mode::Idle)
        return false;
    if (mPort.isOpen()) {
        mPort.close();
        // Answer handlers still queued for the old port run now, before the new port's data can
        // arrive.
        drainNotifications();
    }
    mDeviceName = device;
    setPortSpeedIndex(mStartSpeed);
    mPort.open(device);
    return true;
}

bool SessionEngine::closePort() {
    return mPort.close();
}

void SessionEngine::PortOpen(int errorCode) {
    // Bytes left in the input queue (the end of an earlier session, a killed run) are no answer.
    if (errorCode == 0)
        mPort.discardInput();
    // Raised on failure too, so the host learns the error code; DTR and RTS are set only on an
    // open that succeeded.
    raise(EvPortOpened, errorCode);
    if (errorCode != 0)
        return;
    mPort.setDtr(true);
    setRtsIdle();
}

// Unlike setPortBaudRate, this also moves the start and current speed, the speed each session
// returns to.
bool SessionEngine::setStartBaudRate(int index) {
    if (!speedtable::isValid(index))
        return false;
    mStartSpeed = index;
    mCurrentSpeed = index;
    setPortSpeedIndex(index);
    setRtsIdle();
    return true;
}

bool SessionEngine::setPortBaudRate(int index) {
    if (mMode != Mode::Idle || !speedtable::isValid(index))
        return false;
    setPortSpeedIndex(index);
    setRtsIdle();
    return true;
}

bool SessionEngine::setDataBits(int bits) {
    if (mMode != Mode::Idle)
        return false;
    // An out-of-range count falls back to 7; for example, 9 becomes 7 data bits.
    mPort.setDataBits(bits >= 5 && bits <= 8 ? bits : 7);
    return true;
}

bool SessionEngine::setParity(int code) {
    if (mMode != Mode::Idle)
        return false;
    // Codes outside 0..4 fall back to even parity.
    mPort.setParity(code >= 0 && code <= 4 ? LinkPort::Parity(code) : LinkPort::Parity::Even);
    return true;
}

bool SessionEngine::setStopBits(int code) {
    if (mMode != Mode::Idle)
        return false;
    // Codes outside 0..2 fall back to one stop bit.
    mPort.setStopBits(code >= 0 && code <= 2 ? LinkPort::StopBits(code) : LinkPort::StopBits::One);
    return true;
}

bool SessionEngine::setRtsControl(bool rtsOnWhileSending) {
    mRtsControl = rtsOnWhileSending;
    // Returns the new setting itself, so turning control off returns false without being a
    // refusal.
    return mRtsControl;
}

bool SessionEngine::setCheckCode(bool bcc) {
    // Like setRtsControl, the return value is the choice made, not success.
    mCheckCode = bcc ? iec::CheckCode::Bcc : iec::CheckCode::Crc;
    return bcc;
}

bool SessionEngine::setTimerInterval(int ms) {
    if (ms <= 0)
        return false;
    mTimerInterval = ms;
    return true;
}

bool SessionEngine::setReactionInterval(int ms) {
    // A negative value read as unsigned would make every reply wait for weeks.
    if (ms < 0)
        return false;
    mReactionInterval = unsigned(ms);
    return true;
}

bool SessionEngine::setLineTiming(int leadMs, int trailMs) {
    if (!LineTiming::inRange(leadMs) || !LineTiming::inRange(trailMs))
        return false;
    mLeadMs = leadMs;
    mTrailMs = trailMs;
    return true;
}

bool SessionEngine::setSpeedChangeDelay(int ms) {
    if (!LineTiming::inRange(ms))
        return false;
    mSpeedChangeDelayMs = ms;
    return true;
}

LineTiming SessionEngine::lineTiming() const {
    // The reaction interval is stored unsigned; setReactionInterval keeps it non-negative, so the
    // cast back to int loses nothing for values an int can hold.
    return {mLeadMs, mTrailMs, int(mReactionInterval), mSpeedChangeDelayMs};
}

void SessionEngine::setPortSpeedIndex(int index) {
    mPortSpeed = index;
    mPort.setBaudRate(speedtable::baudOf(index));
}

void SessionEngine::setRtsIdle() {
    // With RTS control on, RTS is low while idle and high only inside writeFrame; with control
    // off, RTS stays high throughout.
    mPort.setRts(!mRtsControl);
}

// ---------------------------------------------------------------- writing

int SessionEngine::writeFrame(const QByteArray &frame) {
    // Written synchronously; returns the count written, or 0 after the first byte the port
    // refuses, so callers compare against frame.size().
    mPort.setRts(mRtsControl);
    if (mLeadMs > 0)
        mClock.sleep(mLeadMs);
    for (char byte : frame) {
        if (!mPort.sendByte(byte)) {
            // Leave the converter listening: a line held at the transmitting level deafens it.
            setRtsIdle();
            return 0;
        }
    }
    // The last stop bit must leave the line before the converter turns round.
    if (mTrailMs > 0)
        mClock.sleep(mTrailMs);
    setRtsIdle();
    return int(frame.size());
}

void SessionEngine::waitReaction() {
    // IEC 62056-21: the minimum reaction time before a reply frame.
    const qint64 due = mLastReceive + qint64(mReactionInterval);
    // Polls in 1 ms sleeps. Example: last byte received at 1000 with a 20 ms interval means
    // waiting until now reaches 1020.
    while (mClock.now() < due)
        mClock.sleep(1);
}

// mRefusal is overwritten on every check, so lastRefusal() shows a kind of None after text that
// passed.
bool SessionEngine::refuses(QByteArrayView text, frametext::Grammar grammar) {
    mRefusal = frametext::check(text, grammar);
    return bool(mRefusal);
}

// A short write returns false before the timer is armed and before the receive state changes.
bool SessionEngine::sendExpectingAnswer(FrameKind kind, const QByteArray &frame, int newSpeed) {
    mFrameKind = kind;
    if (writeFrame(frame) != frame.size())
        return false;
    // The option select itself must leave at the old speed, so the port changes speed only after
    // the write.
    if (newSpeed >= 0) {
        // Some meters change speed a while after the option select's last byte.
        if (mSpeedChangeDelayMs > 0)
            mClock.sleep(mSpeedChangeDelayMs);
        setPortSpeedIndex(newSpeed);
        setRtsIdle();
        mPort.setDtr(true);
        mCurrentSpeed = newSpeed;
        raise(EvSpeed, newSpeed);
    }
    // The receive buffer is reset after the write, so bytes from before this frame cannot join its
    // answer.
    mReceive.clear();
    mIdle = false;
    mLastSent = frame;
    mEchoPending = true;
    raise(EvFrameSent, 0, frame);
    // mFrameSentAt and mFrameBytes are the base that answerDeadline measures this answer's time
    // from.
    mFrameSentAt = mClock.now();
    mFrameBytes = 0;
    mClock.startAnswerTimer(mTimerInterval);
    return true;
}

bool SessionEngine::sendChecked(FrameKind kind, const QByteArray &frame) {
    return sendExpectingAnswer(kind, iec::withCheck(frame, mCheckCode));
}

bool SessionEngine::sendSignOn(const QByteArray &address) {
    // Stale bytes (the ETX and check of an earlier readout, noise while an optical head wakes the
    // meter) must not stand in front of the identification.
    mPort.discardInput();
    return sendExpectingAnswer(FrameKind::SignOn, "/?" + address + "!\r\n");
}

bool SessionEngine::sendRequest(const QByteArray &address) {
    if (refuses(address, frametext::Grammar::Address))
        return false;
    return sendSignOn(address);
}

// Builds ACK '0' speed-digit mode-digit CR LF. Example: ReadoutSelect, index 5, changeSpeed true
// gives ACK "050" CR LF and moves the port to index 5; with changeSpeed false and start speed 0 it
// gives ACK "000" CR LF and the port stays.
bool SessionEngine::sendOptionSelect(FrameKind kind, int index, bool changeSpeed) {
    if (!speedtable::isValid(index))
        return false;
    const char modeChar = kind == FrameKind::ReadoutSelect       ? '0'
                          : kind == FrameKind::ProgrammingSelect ? '1'
                                                                 : '2';
    // Without a speed change the start speed is proposed back, and newSpeed -1 leaves the port as
    // it is.
    const int z = changeSpeed ? index : mStartSpeed;
    QByteArray frame;
    frame.append(iec::ACK).append('0').append(char('0' + z)).append(modeChar).append("\r\n");
    return sendExpectingAnswer(kind, frame, changeSpeed ? z : -1);
}

// A break expects no answer: mIdle is set so PortData ignores incoming bytes, and no answer timer
// is armed.
bool SessionEngine::sendBreak() {
    QByteArray frame;
    frame.append(iec::SOH).append("B0").append(iec::ETX);
    frame = iec::withCheck(frame, mCheckCode);
    mFrameKind = FrameKind::Break;
    if (writeFrame(frame) != frame.size())
        return false;
    setPortSpeedIndex(mStartSpeed);
    setRtsIdle();
    mIdle = true;
    mLastSent = frame;
    mEchoPending = true;
    raise(EvFrameSent, 0, frame);
    raise(EvSpeed, mCurrentSpeed);
    return true;
}

bool SessionEngine::sendPassword(const QByteArray &password) {
    // Only inside a sequence or open session; a password outside one is refused.
    if (mMode == Mode::Idle || refuses(password, frametext::Grammar::Password))
        return false;
    return sendPasswordFrame(password);
}

bool SessionEngine::sendPasswordFrame(const QByteArray &password) {
    QByteArray frame;
    frame.append(iec::SOH).append("P1").append(iec::STX);
    frame.append('(').append(password).append(')').append(iec::ETX);
    return sendChecked(FrameKind::Password, frame);
}

bool SessionEngine::sendReadCommand(const QByteArray &dataSet) {
    if (mMode == Mode::Idle || refuses(dataSet, frametext::Grammar::DataSet))
        return false;
    QByteArray frame;
    frame.append(iec::SOH).append("R1").append(iec::STX).append(dataSet).append(iec::ETX);
    // Kept so addFailure can name this data set if the meter answers with NAK or an error.
    mLastDataSet = dataSet;
    return sendChecked(FrameKind::Read, frame);
}

bool SessionEngine::sendWriteCommand(const QByteArray &dataSet) {
    if (mMode == Mode::Idle || refuses(dataSet, frametext::Grammar::DataSet))
        return false;
    QByteArray frame;
    frame.append(iec::SOH).append("W1").append(iec::STX).append(dataSet).append(iec::ETX);
    mLastDataSet = dataSet;
    return sendChecked(FrameKind::Write, frame);
}

// Raw frames need no mode, so they work outside a session and within an open one; with addCheck
// false the text goes exactly as given.
bool SessionEngine::sendCommand(const QByteArray &text, bool addCheck) {
    if (refuses(text, frametext::Grammar::Raw))
        return false;
    // A quick read frame begins with a sign-on.
    if (text.startsWith("/?"))
        mPort.discardInput();
    return sendExpectingAnswer(FrameKind::Raw, addCheck ? iec::withCheck(text, mCheckCode) : text);
}

bool SessionEngine::sendModemCommand(const QByteArray &text) {
    mFrameKind = FrameKind::Modem;
    // Forcing Idle makes PortData forward the modem's bytes to the host; mIdle is left as it was
    // and no answer timer is armed.
    mMode = Mode::Idle;
    if (writeFrame(text) != text.size())
        return false;
    mReceive.clear();
    raise(EvFrameSent, 0, text);
    return true;
}

bool SessionEngine::continued(bool sent) {
    // A frame the sequence could not write leaves nothing to wait for: the answer timer ends
    // the exchange with event 520 instead of leaving it open for ever.
    if (!sent)
        mClock.startAnswerTimer(mTimerInterval);
    return sent;
}

// Example: lines "A(1)" and "B(2)" give STX "A(1)" CRLF "B(2)" CRLF "!" CRLF ETX followed by the
// check code.
bool SessionEngine::sendDataBlock() {
    QByteArray frame(1, iec::STX);
    for (const QByteArray &line : std::as_const(mRequests))
        frame.append(line).append("\r\n");
    frame.append("!\r\n").append(iec::ETX);
    return continued(sendChecked(FrameKind::DataBlock, frame));
}

// An index outside the list ends the session with UnexpectedAnswer instead of sending anything.
bool SessionEngine::sendRequestAt(qsizetype index) {
    mListIndex = index;
    if (!hasCurrentRequest()) {
        error(UnexpectedAnswer);
        return false;
    }
    const QByteArray &request = mRequests.at(index);
    // Any mode other than ListRead sends a write frame.
    return continued(mMode == Mode::ListRead ? sendReadCommand(request)
                                             : sendWriteCommand(request));
}

bool SessionEngine::sendListPassword() {
    // Judged when the sequence began, or when the host gave it.
    return continued(sendPasswordFrame(mPassword));
}

// ---------------------------------------------------------------- sequences

bool SessionEngine::beginSequence(Mode mode, const QByteArray &address, const QStringList *requests,
                                  const QByteArray &password) {
    // Every text of the sequence is judged before its first frame: a refusal found halfway
    // would leave the meter with part of a write.
    if (refuses(address, frametext::Grammar::Address) ||
        refuses(password, frametext::Grammar::Password))
        return false;
    // Collector lines are checked as block lines; list requests are checked as data sets.
    const frametext::Grammar grammar =
        mode == Mode::CollectorWrite ? frametext::Grammar::BlockLine : frametext::Grammar::DataSet;
    QList<QByteArray> encoded;
    if (requests) {
        for (const QString &request : *requests) {
            // A request the meter's code page cannot carry is refused before anything is sent.
            mRefusal = frametext::check(request, grammar);
            if (mRefusal)
                return false;
            encoded.append(cp1251::encodeOrReplace(request));
        }
    }
    // The mode is set before the sign-on so the sign-on answer handler knows which option select
    // to send; it is reset to Idle if the write fails.
    mMode = mode;
    mNakCount = 0;
    mReceive.clear();
    mAnswers.clear();
    mFailures.clear();
    mAnswerBytes = 0;
    if (!sendSignOn(address)) {
        mMode = Mode::Idle;
        return false;
    }
    // The request list is replaced only once the sign-on was written, so a failed start leaves the
    // previous list in place.
    mRequests = encoded;
    mListIndex = 0;
    return true;
}

bool SessionEngine::startReadout(const QByteArray &address, bool changeSpeed) {
    // Set before the sign-on, because the sign-on answer handler reads it to choose the proposed
    // speed or the start speed.
    mSpeedChange = changeSpeed;
    return beginSequence(Mode::Readout, address, nullptr);
}

bool SessionEngine::startListRead(const QStringList &requests, const QByteArray &address,
                                  const QByteArray &password) {
    if (requests.isEmpty())
        return false;
    if (!beginSequence(Mode::ListRead, address, &requests, password))
        return false;
    // Stored after the start succeeds; it is first needed when the meter answers the programming
    // select with P0.
    mPassword = password;
    mAskPassword = false;
    return true;
}

bool SessionEngine::startListWrite(const QStringList &requests, const QByteArray &address,
                                   const QByteArray &password, bool askPassword, bool changeSpeed) {
    if (requests.isEmpty())
        return false;
    mSpeedChange = changeSpeed;
    if (!beginSequence(Mode::ListWrite, address, &requests, password))
        return false;
    mPassword = password;
    mAskPassword = askPassword;
    return true;
}

bool SessionEngine::startCollectorWrite(const QStringList &lines, bool changeSpeed) {
    if (lines.isEmpty())
        return false;
    mSpeedChange = changeSpeed;
    // A collector write signs on with an empty address.
    return beginSequence(Mode::CollectorWrite, QByteArray(), &lines);
}

bool SessionEngine::openSession(const QByteArray &address) {
    return beginSequence(Mode::OpenSession, address, nullptr);
}

void SessionEngine::closeSession() {
    // Sends a break and returns the port to the start speed.
    endSession(true, true);
}

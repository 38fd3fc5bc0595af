/*
 * Runs the meter's half of the mode C dialogue as a state machine fed by receive() and tick().
 * receive() appends bytes to mBuffer, scan() recognizes one frame shape at the head of the buffer
 * by its first byte, and each whole frame is logged and passed through dispatch() to a handler
 * that checks mState, answers and moves the state. Every answer goes through send(), where the
 * fault plan may alter or swallow it before the line pacer times it after the reaction delay.
 * toStart() is the common reset of state, speed and password.
 */
#include "metersim/meterengine.h"

#include "metersim/dataset.h"

using iec::ACK;
using iec::CR;
using iec::ETX;
using iec::LF;
using iec::NAK;
using iec::SOH;
using iec::STX;

namespace {

// Longest sign-on address and longest frame the meter buffers before it takes the bytes for
// noise: a collector data block of 64 KiB of lines fits.
constexpr qsizetype MaxAddress = 32;
constexpr qsizetype MaxFrame = 256 * 1024;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The data between STX and ETX of a frame (empty when it has no STX).
QByteArray dataOf(const QByteArray &frame) {
    const qsizetype stx = frame.indexOf(STX);
    const qsizetype etx = frame.indexOf(ETX);
    return stx < 0 || etx < stx ? QByteArray() : frame.mid(stx + 1, etx - stx - 1);
}

} // namespace

MeterEngine::MeterEngine(SimulatedMeter &meter, MeterConfig config, LinePacer &line, FrameLog &log)
    : mMeter(meter), mConfig(std::move(config)), mLine(line), mLog(log) {
    mLine.setPacing(mConfig.pacing);
}

void MeterEngine::receive(QByteArrayView bytes, qint64 nowUs) {
    if (bytes.isEmpty())
        return;
    // Every non-empty chunk restarts the idle time-out, even one holding only noise.
    mLastByteUs = nowUs;
    // The echo is handed to the line at nowUs with no reaction delay, before the bytes are parsed.
    if (mConfig.echo) {
        const qint64 at = mLine.send(bytes.toByteArray(), mSpeed, nowUs);
        mLog.add(FrameLog::Direction::Echoed, at, bytes.toByteArray());
    }
    mBuffer.append(bytes);
    // Garbage comes off mostly one byte at a time; runs of it are gathered so each stretch between
    // frames is logged as one Skipped entry, ahead of the frame that ends it.
    QByteArray garbage;
    // Loops until the head of the buffer is incomplete, so one chunk may carry several frames and
    // a partial frame stays buffered for the next call.
    for (Scan s = scan(); s.kind != Frame::Incomplete; s = scan()) {
        const QByteArray frame = mBuffer.first(s.length);
        mBuffer.remove(0, s.length);
        if (s.kind == Frame::Garbage) {
            garbage += frame;
            continue;
        }
        if (!garbage.isEmpty())
            mLog.add(FrameLog::Direction::Skipped, nowUs, std::exchange(garbage, {}));
        mLog.add(FrameLog::Direction::Received, nowUs, frame);
        dispatch(s.kind, frame, nowUs);
    }
    if (!garbage.isEmpty())
        mLog.add(FrameLog::Direction::Skipped, nowUs, garbage);
}

void MeterEngine::tick(qint64 nowUs) {
    const auto due = deadline();
    if (due && nowUs >= *due)
        toStart(QStringLiteral("inactivity time-out"), nowUs);
}

std::optional<qint64> MeterEngine::deadline() const {
    if (mState == State::Start)
        return std::nullopt;
    return mLastByteUs + qint64(mConfig.idleTimeoutMs) * 1000;
}

MeterEngine::Scan MeterEngine::scanToEtx(Frame kind, qsizetype from) const {
    const qsizetype etx = mBuffer.indexOf(ETX, from);
    // No ETX yet: keep waiting, unless more than MaxFrame bytes are buffered; then the first byte
    // is given up so the buffer cannot grow without bound.
    if (etx < 0)
        return {mBuffer.size() > MaxFrame ? Frame::Garbage : Frame::Incomplete, 1};
    // The frame runs through ETX and the check bytes after it, and stays incomplete until all of
    // them have arrived.
    const qsizetype length = etx + 1 + iec::checkLength(mConfig.checkCode);
    return {mBuffer.size() < length ? Frame::Incomplete : kind, length};
}

MeterEngine::Scan MeterEngine::scan() const {
    if (mBuffer.isEmpty())
        return {Frame::Incomplete};
    const qsizetype size = mBuffer.size();
    switch (mBuffer[0]) {
    case '/': {
        if (size < 2)
            return {Frame::Incomplete};
        // The address sits between "/?" and "!", so bang is 2 plus its length: "/?12345678!\r\n"
        // has bang 10 and is 13 bytes long. An address over MaxAddress bytes, or a buffer that
        // long with no "!" yet, drops the first byte as garbage.
        const qsizetype bang = mBuffer.indexOf('!', 2);
        if (mBuffer[1] != '?' || (bang < 0 && size > MaxAddress + 2) || bang > MaxAddress + 2)
            return {Frame::Garbage, 1};
        if (bang < 0 || size < bang + 2)
            return {Frame::Incomplete};
        // A "!" followed by SOH starts a command in the same frame, and its ETX is searched for
        // from that SOH on.
        if (mBuffer[bang + 1] == SOH)
            return scanToEtx(Frame::SignOnCommand, bang + 1);
        if (mBuffer[bang + 1] != CR)
            return {Frame::Garbage, 1};
        if (size < bang + 3)
            return {Frame::Incomplete};
        return {mBuffer[bang + 2] == LF ? Frame::SignOn : Frame::Garbage,
                mBuffer[bang + 2] == LF ? bang + 3 : 1};
    }
    case ACK:
        // Option select is fixed at six bytes; only its closing CR LF is checked here, and Z and Y
        // at positions 2 and 3 are judged by onOptionSelect().
        if (size < 6)
            return {Frame::Incomplete};
        return mBuffer[4] == CR && mBuffer[5] == LF ? Scan{Frame::OptionSelect, 6}
                                                    : Scan{Frame::Garbage, 1};
    case SOH:
        return scanToEtx(Frame::Command, 1);
    case STX:
        return scanToEtx(Frame::Block, 1);
    default:
        return {Frame::Garbage, 1};
    }
}

void MeterEngine::dispatch(Frame kind, const QByteArray &frame, qint64 nowUs) {
    switch (kind) {
    case Frame::SignOn:
        onSignOn(frame, nowUs);
        break;
    case Frame::SignOnCommand:
        onSignOnCommand(frame, nowUs);
        break;
    case Frame::OptionSelect:
        onOptionSelect(frame, nowUs);
        break;
    case Frame::Command:
        onCommand(frame, nowUs);
        break;
    case Frame::Block:
        onBlock(frame, nowUs);
        break;
    case Frame::Incomplete:
    case Frame::Garbage:
        break;
    }
}

bool MeterEngine::addressed(const QByteArray &signOn, qsizetype bang) {
    // The bytes between "/?" and "!"; an empty address reaches every meter on the line.
    const QByteArray address = signOn.mid(2, bang - 2);
    return address.isEmpty() || address == mMeter.identifier();
}

void MeterEngine::onSignOn(const QByteArray &frame, qint64 nowUs) {
    // A sign-on resets any session first, so even a sign-on for another address ends this meter's
    // current session.
    toStart({}, nowUs);
    if (!addressed(frame, frame.indexOf('!'))) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, {},
                 QStringLiteral("address of another meter"));
        return;
    }
    mState = State::Identified;
    const ParamTable &table = mMeter.table();
    // The identification carries no check code; its speed digit is the highest index
    // onOptionSelect() will accept.
    send('/' + table.maker() + char('0' + table.speed()) + table.type() + "\r\n", nowUs, false);
}

void MeterEngine::onSignOnCommand(const QByteArray &frame, qint64 nowUs) {
    toStart({}, nowUs);
    const qsizetype bang = frame.indexOf('!');
    if (!addressed(frame, bang)) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, {},
                 QStringLiteral("address of another meter"));
        return;
    }
    // The command starts at the SOH after "!", and both its check and its data are taken from
    // there; the meter stays at the start after answering.
    const QByteArray command = frame.mid(bang + 1);
    if (!iec::incomingCheckOk(command, mConfig.checkCode))
        sendControl(NAK, nowUs);
    else if (command.mid(1, 2) == "R1")
        answerRead(dataOf(command), nowUs);
    else
        sendError(MeterError::BadRequest, nowUs);
}

void MeterEngine::onOptionSelect(const QByteArray &frame, qint64 nowUs) {
    if (mState != State::Identified) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, {}, QStringLiteral("no sign-on before"));
        return;
    }
    const char z = frame[2];
    const char y = frame[3];
    if (!isDigit(z) || z - '0' > mMeter.table().speed()) {
        toStart(QStringLiteral("speed not offered"), nowUs);
        return;
    }
    // IEC 62056-21: the new speed holds from the answer to the option select on.
    mSpeed = z - '0';
    if (y == '0') {
        QByteArray block;
        // One CR LF per line, then the closing "!" line. toStart() comes after the send, so the
        // readout still leaves at the newly chosen speed.
        for (const QByteArray &line : mMeter.readoutLines(nowUs))
            block += line + "\r\n";
        sendMessage(block + "!\r\n", nowUs);
        toStart({}, nowUs);
    } else if (y == '1') {
        mState = State::Programming;
        mMeter.startSession();
        sendCommand("P0" + QByteArray(1, STX) + '(' + mMeter.identifier() + ')', nowUs);
    } else if (y == '2' && mMeter.isCollector()) {
        mState = State::Collector;
        sendControl(ACK, nowUs);
    } else {
        sendError(MeterError::ModeNotSupported, nowUs);
        toStart({}, nowUs);
    }
}

void MeterEngine::onCommand(const QByteArray &frame, qint64 nowUs) {
    const bool checkOk = iec::incomingCheckOk(frame, mConfig.checkCode);
    const QByteArray command = frame.mid(1, 2);
    // A correct B0 ends a session in any state, so it is tested before the state is.
    if (checkOk && command == "B0") {
        toStart(QStringLiteral("break"), nowUs);
        return;
    }
    // Outside programming a command gets no answer, even one with a bad check.
    if (mState != State::Programming) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, {}, QStringLiteral("no programming session"));
        return;
    }
    if (!checkOk) {
        sendControl(NAK, nowUs);
        return;
    }
    // The fault plan is consulted only for commands that passed the check, break first, then NAK.
    if (mConfig.faults.takeBreak()) {
        sendCommand("B0", nowUs);
        toStart(QStringLiteral("break on demand"), nowUs);
        return;
    }
    if (mConfig.faults.takeNak()) {
        sendControl(NAK, nowUs);
        return;
    }
    onProgrammingCommand(command, dataOf(frame), nowUs);
}

void MeterEngine::onProgrammingCommand(const QByteArray &command, const QByteArray &data,
                                       qint64 nowUs) {
    if (command == "P1") {
        const bool ok = data == '(' + mMeter.password() + ')';
        // Acceptance sticks until toStart(): a later wrong password is NAKed but does not revoke
        // it.
        mPasswordOk = mPasswordOk || ok;
        sendControl(ok ? ACK : NAK, nowUs);
    } else if (command == "R1") {
        answerRead(data, nowUs);
    } else if (command == "W1") {
        answerWrite(data, nowUs);
    } else {
        sendError(MeterError::BadRequest, nowUs);
    }
}

void MeterEngine::onBlock(const QByteArray &frame, qint64 nowUs) {
    if (mState != State::Collector) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, {}, QStringLiteral("not in collector mode"));
        return;
    }
    if (!iec::incomingCheckOk(frame, mConfig.checkCode) || mConfig.faults.takeNak()) {
        sendControl(NAK, nowUs);
        return;
    }
    // Worked: "A(1)\r\nB(2)\r\n!\r\n" loses its "!\r\n", splits on LF into "A(1)\r", "B(2)\r" and
    // "", then loses the CRs and the empty last entry, leaving two lines.
    QByteArray text = dataOf(frame);
    if (text.endsWith("!\r\n"))
        text.chop(3);
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const MeterError error = mMeter.acceptBlock(lines, nowUs);
    if (error == MeterError::None)
        sendControl(ACK, nowUs);
    else
        sendError(error, nowUs);
    toStart({}, nowUs);
}

void MeterEngine::answerRead(const QByteArray &dataSet, qint64 nowUs) {
    const std::optional<DataSet> request = DataSet::parse(dataSet);
    // A forced error from the fault plan replaces the meter's answer; it needs a parsable data set
    // to know the address, while the meter itself is handed the raw data set.
    if (const auto forced = request ? mConfig.faults.errorFor(request->address) : std::nullopt) {
        sendError(MeterError(*forced), nowUs);
        return;
    }
    const SimulatedMeter::Answer answer = mMeter.read(dataSet, nowUs);
    if (answer.error != MeterError::None)
        sendError(answer.error, nowUs);
    else
        sendMessage(answer.data, nowUs);
}

void MeterEngine::answerWrite(const QByteArray &dataSet, qint64 nowUs) {
    const std::optional<DataSet> request = DataSet::parse(dataSet);
    const auto forced = request ? mConfig.faults.errorFor(request->address) : std::nullopt;
    MeterError error = forced ? MeterError(*forced) : MeterError::None;
    // A forced error wins over a missing password, which wins over the meter's own verdict.
    if (!forced && !mPasswordOk)
        error = MeterError::NoPassword;
    else if (!forced)
        error = mMeter.write(dataSet, nowUs);
    if (error == MeterError::None)
        sendControl(ACK, nowUs);
    else
        sendError(error, nowUs);
}

void MeterEngine::sendMessage(QByteArray body, qint64 nowUs) {
    body.prepend(STX);
    body.append(ETX);
    send(iec::withCheck(body, mConfig.checkCode), nowUs, true);
}

void MeterEngine::sendError(MeterError error, qint64 nowUs) {
    // The number is padded to two digits: NoPassword gives "(ERR14)" and BadRequest gives
    // "(ERR02)".
    sendMessage("(ERR" + QByteArray::number(int(error)).rightJustified(2, '0') + ')', nowUs);
}

void MeterEngine::sendCommand(const QByteArray &command, qint64 nowUs) {
    const QByteArray frame = SOH + command + ETX;
    send(iec::withCheck(frame, mConfig.checkCode), nowUs, true);
}

void MeterEngine::sendControl(char byte, qint64 nowUs) {
    send(QByteArray(1, byte), nowUs, false);
}

void MeterEngine::send(const QByteArray &bytes, qint64 nowUs, bool hasCheck) {
    // An empty result from the fault plan means the meter stays silent; the untouched bytes are
    // logged to show what was withheld.
    const QByteArray out =
        mConfig.faults.shapeAnswer(bytes, iec::checkLength(mConfig.checkCode), hasCheck);
    if (out.isEmpty()) {
        mLog.add(FrameLog::Direction::Skipped, nowUs, bytes, QStringLiteral("kept silent"));
        return;
    }
    // The answer leaves after the reaction time at the current speed index. The log takes the time
    // the pacer reports and marks bytes the fault plan changed.
    const qint64 at = mLine.send(out, mSpeed, nowUs + qint64(mConfig.reactionMs) * 1000);
    mLog.add(FrameLog::Direction::Sent, at, out,
             out == bytes ? QString() : QStringLiteral("fault"));
}

void MeterEngine::toStart(const QString &why, qint64 nowUs) {
    if (!why.isEmpty())
        mLog.add(FrameLog::Direction::Skipped, nowUs, {}, why);
    mState = State::Start;
    mSpeed = 0;
    mPasswordOk = false;
}

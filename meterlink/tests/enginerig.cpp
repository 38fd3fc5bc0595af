/*
 * Implements the test doubles from enginerig.h: a scripted port that records what the engine
 * writes, a manual clock, and a rig that joins both to a session engine. Bytes the engine sends
 * collect in mFrame until the next RTS change turns them into one "> " transcript line and one
 * entry in frames. Meter bytes enter through deliver, which queues them and announces them to the
 * engine. The rig's meter then runs deferred calls, so each chunk is handled before the next
 * arrives.
 */
#include "enginerig.h"

#include "meterlink/iecframe.h"
#include "meterlink/meterlink.h"

#include <cstdio>

// Bytes below 32 take their name from iec::controlName; bytes from 127 up become two hex digits,
// so 0x81 reads "<81>".
std::string readable(const QByteArray &bytes) {
    std::string out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32) {
            out += '<';
            out += iec::controlName(u);
            out += '>';
        } else if (u >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02x>", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// A null list adds nothing, so events without lists get no brackets.
std::string listText(const QStringList *list) {
    if (!list)
        return {};
    return " [" + list->join(QLatin1Char('|')).toStdString() + "]";
}

} // namespace

// ---------------------------------------------------------------- ScriptedPort

void ScriptedPort::open(const QString &) {
    mOpen = openResult == 0;
    mEvents->PortOpen(openResult);
}

bool ScriptedPort::close() {
    mOpen = false;
    return true;
}

void ScriptedPort::setBaudRate(int value) {
    // Only a change is logged, so setting the same speed again leaves the transcript unchanged.
    if (value != baud)
        mLog.push_back("BAUD " + std::to_string(value));
    baud = value;
}

void ScriptedPort::setRts(bool on) {
    rts = on;
    // Raising RTS finds the buffer empty and logs nothing; the change after the bytes flushes them
    // as one frame.
    if (!mFrame.isEmpty()) {
        mLog.push_back("> " + readable(mFrame));
        frames.push_back(mFrame);
        mFrame.clear();
    }
}

bool ScriptedPort::sendByte(char byte) {
    // With failWritesAfter at 2, the first two bytes go out and every later send fails; -1 never
    // fails.
    if (failWritesAfter >= 0 && mWritten >= failWritesAfter)
        return false;
    ++mWritten;
    rtsDuringBytes.push_back(rts);
    mFrame.append(byte);
    return true;
}

QByteArray ScriptedPort::read(int count) {
    // left clamps to what is queued, so asking for more returns only what is there.
    const QByteArray out = mPending.left(count);
    mPending.remove(0, out.size());
    return out;
}

void ScriptedPort::discardInput() {
    ++discards;
    mPending.clear();
}

void ScriptedPort::deliver(const QByteArray &bytes, int announce) {
    mPending.append(bytes);
    // A negative announce reports every byte delivered; any other value is passed to the engine as
    // given.
    mEvents->PortData(announce < 0 ? int(bytes.size()) : announce);
}

// ---------------------------------------------------------------- ManualClock

void ManualClock::runDeferred() {
    // The count drops before each call, so a call that defers again is run in the same loop.
    while (mDeferred > 0) {
        --mDeferred;
        mEvents->runDeferred();
    }
}

void ManualClock::advance(qint64 ms) {
    const qint64 target = mNow + ms;
    // The clock stands at the deadline while the timer fires; a timer started during that callback
    // waits for a later advance.
    if (mDeadline >= 0 && mDeadline <= target) {
        mNow = mDeadline;
        mDeadline = -1;
        mEvents->answerTimerExpired();
        runDeferred();
    }
    mNow = qMax(mNow, target);
}

// ---------------------------------------------------------------- EngineRig

EngineRig::EngineRig()
    : engine(
          port, clock,
          [this](int code, int value, QByteArray &text, QStringList *first, QStringList *second) {
              std::string line = "E" + std::to_string(code) + " " + std::to_string(value);
              if (!text.isEmpty())
                  line += " \"" + readable(text) + "\"";
              line += listText(first) + listText(second);
              // Frames sent, chunks received and modem answers go to monitor; every other event
              // goes to log.
              if (code == EvFrameSent || code == EvChunkReceived || code == EvModemAnswer)
                  monitor.push_back(line);
              else
                  log.push_back(line);
              if (code == EvAskPassword && onAskPassword)
                  onAskPassword(text);
          }) {
    // Opening the port logs "E190 0"; clearing the log afterwards gives each test an empty
    // transcript.
    engine.openPort(QStringLiteral("/dev/scripted"));
    log.clear();
}

void EngineRig::meter(std::initializer_list<QByteArray> chunks) {
    for (const QByteArray &chunk : chunks) {
        port.deliver(chunk);
        clock.runDeferred();
    }
}

QByteArray EngineRig::checked(const QByteArray &frame) const {
    // The rig's bcc flag chooses between the two check codes.
    return iec::withCheck(frame, bcc ? iec::CheckCode::Bcc : iec::CheckCode::Crc);
}

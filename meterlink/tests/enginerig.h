#pragma once

// A session engine on a scripted port and a manual clock. Everything observable goes into one
// transcript, in order:
//   "> bytes"        a frame written (between RTS to transmitting level and back to idle)
//   "BAUD n"         the port speed changed
//   "E<code> <value> "text" [first|list] [second|list]"   a host event (100 and 110 are kept
//                    apart in `monitor`, since they mirror the frames and chunks)
// Bytes are shown readably: <SOH> <STX> <ETX> <ACK> <NAK> <CR> <LF>, other control bytes <xx>.

#include "meterlink/iecframe.h"
#include "meterlink/linkclock.h"
#include "meterlink/linkport.h"
#include "meterlink/sessionengine.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

std::string readable(const QByteArray &bytes);

class ScriptedPort final : public LinkPort {
public:
    explicit ScriptedPort(std::vector<std::string> &log) : mLog(log) {}

    void open(const QString &) override;
    bool isOpen() const override { return mOpen; }
    bool close() override;
    void setBaudRate(int baud) override;
    void setDataBits(int bits) override { dataBits = bits; }
    void setParity(Parity p) override { parity = p; }
    void setStopBits(StopBits s) override { stopBits = s; }
    void setRts(bool on) override;
    void setDtr(bool on) override { dtr = on; }
    bool sendByte(char byte) override;
    QByteArray read(int count) override;
    void discardInput() override;
    int refusedSettings() const override { return refused; }

    // The meter's side: make bytes available and announce `announce` of them (default: all).
    void deliver(const QByteArray &bytes, int announce = -1);
    // Bytes waiting in the input queue unannounced (left from an earlier session).
    void leaveInQueue(const QByteArray &bytes) { mPending.append(bytes); }
    qsizetype waiting() const { return mPending.size(); }
    void lineError(int mask) { mEvents->PortErrorSignal(mask); }

    int openResult = 0;
    int refused = 0;          // what refusedSettings() reports
    int discards = 0;         // calls of discardInput()
    int failWritesAfter = -1; // bytes accepted before every send fails; -1 never
    int dataBits = 7;
    Parity parity = Parity::Even;
    StopBits stopBits = StopBits::One;
    int baud = 300;
    bool dtr = false;
    bool rts = false;
    std::vector<bool> rtsDuringBytes;
    std::vector<QByteArray> frames;

private:
    std::vector<std::string> &mLog;
    bool mOpen = false;
    QByteArray mFrame;
    QByteArray mPending;
    int mWritten = 0;
};

class ManualClock final : public LinkClock {
public:
    qint64 now() const override { return mNow; }
    void sleep(int ms) override { mNow += ms; }
    void startAnswerTimer(int ms) override { mDeadline = mNow + ms; }
    void stopAnswerTimer() override { mDeadline = -1; }
    bool answerTimerActive() const override { return mDeadline >= 0; }
    void defer() override { ++mDeferred; }

    // Runs deferred calls as an event loop would, one at a time, until none is left.
    void runDeferred();
    // Lets `ms` pass; an answer timer that expires meanwhile fires.
    void advance(qint64 ms);

private:
    qint64 mNow = 1000;
    qint64 mDeadline = -1;
    int mDeferred = 0;
};

class EngineRig {
public:
    EngineRig();

    // The meter sends these chunks, one received-bytes event each.
    void meter(std::initializer_list<QByteArray> chunks);
    void meter(const QByteArray &bytes) { meter({bytes}); }
    // Bytes with the check code of the engine's current mode appended.
    QByteArray checked(const QByteArray &frame) const;
    void advance(qint64 ms) { clock.advance(ms); }

    std::vector<std::string> log;
    std::vector<std::string> monitor;
    ScriptedPort port{log};
    ManualClock clock;
    SessionEngine engine;
    bool bcc = true;
    // Called for event 200 to fill the password text; the default leaves it unchanged.
    std::function<void(QByteArray &)> onAskPassword;
};

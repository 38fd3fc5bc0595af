#pragma once

#include "metersim/framelog.h"
#include "metersim/linepacer.h"
#include "metersim/meterconfig.h"
#include "metersim/simulatedmeter.h"

// The meter's side of IEC 61107 mode C, fed with the bytes it receives and the time, answering
// through the line pacer. It never sleeps and owns no port, so it runs the same under a manual
// clock in tests and on a pseudo-terminal.
//   start       "/?" address "!" CR LF: answered with the identification message when the
//               address is empty or the meter's identifier; "/?" address "!" followed by a
//               read command is read at once (the host's quick read) and answered with data.
//   identified  ACK "0" Z Y CR LF: speed Z (up to the meter's highest), then
//               Y 0: the data readout, back to start; Y 1: programming, P0 with the identifier;
//               Y 2: collector mode (ACK), the collector only.
//   programming P1 password (ACK or NAK), R1 read (data or error), W1 write (ACK or error; the
//               password must have been accepted), B0 back to start. A frame with a wrong check
//               code gets NAK.
//   collector   a data block of lines: ACK when kept, back to start.
// A sign-on restarts the meter from any state; a session without a byte for the idle time-out
// returns to the start. Speed returns to 300 baud with the start.
class MeterEngine {
public:
    enum class State { Start, Identified, Programming, Collector };

    MeterEngine(SimulatedMeter &meter, MeterConfig config, LinePacer &line, FrameLog &log);

    void receive(QByteArrayView bytes, qint64 nowUs);
    // Lets time pass: the idle time-out.
    void tick(qint64 nowUs);
    // When tick() has something to do; nothing while at the start.
    std::optional<qint64> deadline() const;

    State state() const { return mState; }
    int speedIndex() const { return mSpeed; }
    bool passwordAccepted() const { return mPasswordOk; }
    const MeterConfig &config() const { return mConfig; }
    void setFaults(FaultPlan faults) { mConfig.faults = std::move(faults); }

private:
    enum class Frame { Incomplete, Garbage, SignOn, SignOnCommand, OptionSelect, Command, Block };
    struct Scan {
        Frame kind;
        qsizetype length = 0;
    };
    Scan scan() const;
    Scan scanToEtx(Frame kind, qsizetype from) const;
    void dispatch(Frame kind, const QByteArray &frame, qint64 nowUs);

    void onSignOn(const QByteArray &frame, qint64 nowUs);
    void onSignOnCommand(const QByteArray &frame, qint64 nowUs);
    void onOptionSelect(const QByteArray &frame, qint64 nowUs);
    void onCommand(const QByteArray &frame, qint64 nowUs);
    void onProgrammingCommand(const QByteArray &command, const QByteArray &data, qint64 nowUs);
    void onBlock(const QByteArray &frame, qint64 nowUs);
    bool addressed(const QByteArray &signOn, qsizetype bang);

    void answerRead(const QByteArray &dataSet, qint64 nowUs);
    void answerWrite(const QByteArray &dataSet, qint64 nowUs);
    void sendMessage(QByteArray body, qint64 nowUs); // STX body ETX chk
    void sendError(MeterError error, qint64 nowUs);
    void sendCommand(const QByteArray &command, qint64 nowUs); // SOH command ... ETX chk
    void sendControl(char byte, qint64 nowUs);
    void send(const QByteArray &bytes, qint64 nowUs, bool hasCheck);
    void toStart(const QString &why, qint64 nowUs);

    SimulatedMeter &mMeter;
    MeterConfig mConfig;
    LinePacer &mLine;
    FrameLog &mLog;
    QByteArray mBuffer;
    State mState = State::Start;
    int mSpeed = 0;
    bool mPasswordOk = false;
    qint64 mLastByteUs = 0;
};

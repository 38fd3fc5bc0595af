#pragma once

#include "common/frametext.h"
#include "meterlink/iecframe.h"
#include "meterlink/linetiming.h"
#include "meterlink/linkclock.h"
#include "meterlink/linkport.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The IEC 61107 mode C session engine of the meter link driver. It builds every frame sent to the
// meter, recognises every answer and runs the automatic exchanges (readout, list read, list write,
// collector write, open session) answer by answer, reporting each step to the host through one
// event callback. It is fed by the port's events, the clock's timer and deferred calls, and the
// host's commands; it never waits for the meter itself.
class SessionEngine final : public LinkPort::Events, public LinkClock::Events {
public:
    // The host event callback: code, value, text (the host may change it), first and second list
    // (null when the event has none). Lists belong to the engine and live during the call only.
    using EventSink = std::function<void(int code, int value, QByteArray &text, QStringList *first,
                                         QStringList *second)>;

    enum class Mode {
        Idle = 0,
        Readout = 1,
        ListRead = 2,
        ListWrite = 3,
        CollectorWrite = 4,
        OpenSession = 5,
        PasswordWait = 6,
    };

    enum class FrameKind {
        None = -1,
        Break = 0,
        Password = 1,
        SignOn = 2,
        ReadoutSelect = 3,
        ProgrammingSelect = 4,
        Read = 5,
        Write = 6,
        Raw = 7,
        CollectorSelect = 8,
        DataBlock = 9,
        Modem = 10,
    };

    // Protocol error codes of event 530 (a meter error nn is raised as MeterError + nn).
    enum ProtocolError {
        BadSpeedCharacter = 10,
        ReadAnswerFailed = 11,
        NoPassword = 20,
        BadCheckCode = 30,
        UnexpectedAnswer = 40,
        PasswordRefused = 50,
        MeterError = 100,
    };

    // The largest answer the engine assembles or collects. A peer that sends more is treated as
    // an input buffer overflow (event 510 with 0x0001), not allowed to exhaust memory.
    static constexpr qsizetype kMaxAnswerBytes = 4 * 1024 * 1024;

    SessionEngine(LinkPort &port, LinkClock &clock, EventSink sink);
    ~SessionEngine() override;
    SessionEngine(const SessionEngine &) = delete;
    SessionEngine &operator=(const SessionEngine &) = delete;

    // --- port settings (refusals as the driver exports state) ---
    void setDeviceName(const QString &name) { mDeviceName = name; }
    QString deviceName() const { return mDeviceName; }
    bool openPort(const QString &device);
    bool closePort();
    // The line settings the open device refused (MeterlinkRefusedSetting bits).
    int refusedSettings() const { return mPort.isOpen() ? mPort.refusedSettings() : 0; }
    bool setStartBaudRate(int index);
    bool setPortBaudRate(int index);
    bool setDataBits(int bits);
    bool setParity(int code);
    bool setStopBits(int code);
    bool setRtsControl(bool rtsOnWhileSending);
    bool setCheckCode(bool bcc);
    // Any of the three check codes, the exclusive-or BCC of IEC 62056-21 included.
    void setCheckCodeKind(iec::CheckCode code) { mCheckCode = code; }
    iec::CheckCode checkCode() const { return mCheckCode; }
    // The pauses before and after each frame (RTS lead and trail); false, nothing changed, when
    // one is outside 0..LineTiming::kMaxMs.
    bool setLineTiming(int leadMs, int trailMs);
    // The pause between an option select that changes speed and the change; false, nothing
    // changed, outside 0..LineTiming::kMaxMs.
    bool setSpeedChangeDelay(int ms);
    // The timing in force (lead, trail, reaction interval, speed change delay).
    LineTiming lineTiming() const;
    bool setTimerInterval(int ms);
    bool setReactionInterval(int ms);
    void setModemMode(bool on) { mModemMode = on; }

    // --- single frames; true when the whole frame was written ---
    // Every text is judged by frametext before anything is written: a request, value, password,
    // address, block line or raw frame that would break its frame on a 7-bit line is refused
    // (false, nothing sent, lastRefusal() says why).
    bool sendRequest(const QByteArray &address);
    bool sendOptionSelect(FrameKind kind, int index, bool changeSpeed);
    bool sendBreak();
    bool sendPassword(const QByteArray &password);
    bool sendReadCommand(const QByteArray &dataSet);
    bool sendWriteCommand(const QByteArray &dataSet);
    bool sendCommand(const QByteArray &text, bool addCheck);
    bool sendModemCommand(const QByteArray &text);

    // --- automatic sequences; true when the sign-on was written ---
    bool startReadout(const QByteArray &address, bool changeSpeed);
    bool startListRead(const QStringList &requests, const QByteArray &address,
                       const QByteArray &password);
    bool startListWrite(const QStringList &requests, const QByteArray &address,
                        const QByteArray &password, bool askPassword, bool changeSpeed);
    bool startCollectorWrite(const QStringList &lines, bool changeSpeed);
    bool openSession(const QByteArray &address);
    void closeSession();

    // Runs the answer notifications still queued (before the port is reopened).
    void drainNotifications();

    // --- state, for the exports and for tests ---
    Mode mode() const { return mMode; }
    FrameKind frameKind() const { return mFrameKind; }
    bool isIdle() const { return mIdle; }
    int startSpeed() const { return mStartSpeed; }
    int currentSpeed() const { return mCurrentSpeed; }
    int portSpeed() const { return mPortSpeed; }
    int lastErrorCode() const { return mLastError; }
    // Why the last call was refused for its text (kind None when it was not).
    const frametext::Fault &lastRefusal() const { return mRefusal; }

    // --- fed by the port and the clock ---
    void PortData(int count) override;
    void PortErrorSignal(int mask) override;
    void PortOpen(int errorCode) override;
    void answerTimerExpired() override;
    void runDeferred() override;

private:
    enum class Notification {
        DataMessage,
        SignOnAnswer,
        Acknowledge,
        NegativeAck,
        CommandMessage,
        MeterBreak,
    };

    // Raising events.
    void raise(int code, int value = 0, const QByteArray &text = {}, QStringList *first = nullptr,
               QStringList *second = nullptr);
    void raiseAndReadBack(int code, QByteArray &text);

    // Writing.
    int writeFrame(const QByteArray &frame);
    bool sendExpectingAnswer(FrameKind kind, const QByteArray &frame, int newSpeed = -1);
    bool sendChecked(FrameKind kind, const QByteArray &frame);
    bool sendSignOn(const QByteArray &address);
    bool sendDataBlock();
    bool sendRequestAt(qsizetype index);
    bool sendListPassword();
    bool sendPasswordFrame(const QByteArray &password);
    bool continued(bool sent);
    void setPortSpeedIndex(int index);
    void setRtsIdle();
    void waitReaction();

    // Receiving.
    void skipToIdentification();
    void classify();
    void handle(Notification notification);
    void onSignOnAnswer();
    void onAcknowledge();
    void onNegativeAck();
    void onCommandMessage();
    void onMeterBreak();
    void onDataMessage();
    void onMeterErrorAnswer();
    void onReadAnswer();
    void onReadoutBlock();
    void askHostForPassword();

    // Ending.
    void nextRequestOrFinish(bool waitFirst);
    void listFinish();
    void endSession(bool returnToStart, bool sendBreakFrame);
    void error(int code, bool returnToStart = true, bool sendBreakFrame = true,
               bool eventFirst = false);
    void addFailure(const QString &reason);
    bool hasCurrentRequest() const;
    bool beginSequence(Mode mode, const QByteArray &address, const QStringList *requests,
                       const QByteArray &password = {});
    bool refuses(QByteArrayView text, frametext::Grammar grammar);
    void resumeWaiting();
    void waitForMore();
    qint64 answerDeadline() const;
    // What a received byte adds to its answer's deadline, in bit times at the line speed.
    static constexpr qint64 kDeadlineBitsPerByte = 20;

    LinkPort &mPort;
    LinkClock &mClock;
    EventSink mSink;

    QString mDeviceName = QStringLiteral("COM2");
    int mStartSpeed = 0;
    int mCurrentSpeed = 0;
    int mPortSpeed = 0;
    bool mRtsControl = true;
    unsigned mReactionInterval = 20;
    int mLeadMs = LineTiming().leadMs;
    int mTrailMs = LineTiming().trailMs;
    int mSpeedChangeDelayMs = 0;
    int mTimerInterval = 3000;
    bool mModemMode = false;
    qint64 mLastReceive = 0;
    // The frame awaited: when the frame it answers was sent, and the bytes received since.
    qint64 mFrameSentAt = 0;
    qint64 mFrameBytes = 0;

    Mode mMode = Mode::Idle;
    FrameKind mFrameKind = FrameKind::None;
    bool mIdle = true;
    bool mSpeedChange = true;
    iec::CheckCode mCheckCode = iec::CheckCode::Bcc;
    int mNakCount = 0;
    QByteArray mReceive;
    QByteArray mAnswer;
    QByteArray mLastSent;
    bool mEchoPending = false;
    int mProposedSpeed = 0;
    QByteArray mPassword;
    QByteArray mLastDataSet;
    bool mAskPassword = false;
    QList<QByteArray> mRequests;
    qsizetype mListIndex = 0;
    qsizetype mAnswerBytes = 0;
    QStringList mAnswers;
    QStringList mFailures;
    int mLastError = 0;
    frametext::Fault mRefusal;

    QList<Notification> mQueue;
    bool mInPasswordEvent = false;
};

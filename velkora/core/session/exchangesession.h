#pragma once

#include "velkora/core/session/exchangeoptions.h"
#include "velkora/core/session/exchangestate.h"
#include "velkora/core/session/hostdispatch.h"
#include "velkora/core/session/linesettings.h"
#include "velkora/core/session/programwrite.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QStringList>

#include "common/settingsstore.h"

class DataBuffer;
class ExchangeDriver;
class SessionPrompts;

// How an exchange failed: the kind (which the command line turns into its exit code), the status
// text of the control window and the coded message.
struct SessionFailure {
    enum class Kind {
        StartFailed,   // the first frame could not be sent (ERR110, ERR710)
        NoAnswer,      // event 520 (ERR120)
        ReceiveError,  // event 510 (ERR140)
        ProtocolError, // event 530 (ERR130)
        NoData,        // nothing to read: no requests, no INFO section (ERR150, ERR540)
        PortFailed,    // the port could not be opened (ERR230, ERR240)
        WrongType,     // a write whose form is of another type than the meter's sign-on
        Refused,       // a text the line cannot carry; nothing was sent (ERR170)
    };
    Kind kind = Kind::StartFailed;
    QString status;
    QString message;
};

// The meter exchange of the program, without windows: the one owner of the driver's host events
// on the program's side. It starts every exchange with one driver call, follows it through the
// host events and through messages it posts to itself (WM_USER+2 … WM_USER+4), keeps the exchange
// state and fills the data buffer. Whatever happens is reported through its signals; the window
// program's monitor, control window, wait box and result windows observe them, and the command
// line drives the same session.
class ExchangeSession : public QObject {
    Q_OBJECT
public:
    // Messages posted to the session (WM_USER+2 … WM_USER+4).
    static constexpr QEvent::Type kInfoSessionEvent = QEvent::Type(QEvent::User + 2);
    static constexpr QEvent::Type kInfoStartReadEvent = QEvent::Type(QEvent::User + 3);
    static constexpr QEvent::Type kQuickSomeReadEvent = QEvent::Type(QEvent::User + 4);

    // `driver` and `buffer` must outlive the session; `home` is the home folder whose
    // descriptions the information session reads.
    ExchangeSession(ExchangeDriver &driver, DataBuffer &buffer, QString home,
                    QObject *parent = nullptr);
    ~ExchangeSession() override;

    // Where the options of each exchange come from (default: ExchangeOptions's defaults).
    void setOptionsSource(std::function<ExchangeOptions()> source);
    // Who answers the questions before an exchange (null: the options answer them).
    void setPrompts(SessionPrompts *prompts) { mPrompts = prompts; }
    // Makes this session the receiver of the driver's host events (DDEDataProc) until it is
    // destroyed.
    void receiveHostEvents();

    // A host event of the meter link driver.
    void hostEvent(HostEvent &event);

    // Passes the line settings to the driver and opens `port`; the coded failure (ERR240 refused
    // speed, ERR230 with the system's error code) or nothing when the port is open.
    std::optional<SessionFailure> openPort(const QString &port, const LineSettings &line);

    // The operations. Each starts an exchange or reports why it did not (startFailed, failed).
    // While an exchange runs (isBusy) none starts: a second sign-on would break the running one.
    void readMeter();
    // `selection`: the configuration name, then one request per line.
    void selectiveRead(QStringList selection);
    void quickRead(QStringList selection);
    void program(const QStringList &requests);
    // A write of a programming form: nothing is written unless the meter signs on as the form's
    // type; the clock lines take the computer's clock once every question is answered.
    void program(const ProgramWrite &write);
    void information();
    // The collector's data block (plug-in): `startFailure` is shown when it cannot be sent.
    void programCollector(const QStringList &lines, const QString &startFailure);
    // The automatic port search at start runs (or has ended): an operation of its own.
    void setPortSearch(bool on);
    // Ends the running exchange at once: the driver closes the session (a break where the
    // protocol has one) and returns to the start speed, the data buffer keeps what it held
    // before, and what still arrives for the exchange is ignored. Reports cancelled, then ended.
    void cancel();
    // Where the size of the last full read of each meter type is kept, so that the progress of
    // the next one can be told (none: estimated from the type's description).
    void rememberReadoutSizes(SettingsStore store) { mSizes = std::move(store); }
    // The bytes a full read of `meterType` is expected to bring.
    qint64 expectedReadoutSize(const QString &meterType) const;

    // The front end has taken over what the last exchange left (the report of a full read is
    // being shown): no operation is pending any more.
    void releaseOperation() { mState.operation = ExchangeState::Operation::None; }
    // Set before an exchange started for a plug-in: its result goes to pluginDataBuffer.
    void setFromPlugin(bool on) { mState.fromPlugin = on; }

    // Exchanges a plug-in starts through the host callbacks. Each returns whether it started;
    // nothing starts while another exchange runs.
    // A full read whose text goes to pluginDataBuffer; `askIdentifier` false: the identifier is
    // not asked this once (option IdentDlg off for this start only).
    bool pluginReadMeter(bool askIdentifier);
    // A list read of `requests` from device `address` with `password`, for the plug-in.
    bool pluginReadSome(const QStringList &requests, const QByteArray &address,
                        const QByteArray &password);
    // A raw command; its answer arrives as rawAnswer.
    bool pluginCommand(const QByteArray &command, bool addCheck);

    const ExchangeState &state() const { return mState; }
    bool isBusy() const { return mState.running; }
    DataBuffer &buffer() { return mBuffer; }
    ExchangeDriver &driver() { return mDriver; }
    ExchangeOptions options() const;

Q_SIGNALS:
    // An exchange begins: the control window opens with `action`; counters are reset.
    void begun(const QString &action);
    // A frame sent or a chunk received (events 100 and 110), after it was counted.
    void lineTraffic(const QByteArray &bytes, bool sent);
    void speedChanged(int speedIndex);
    // The first frame could not be sent: the coded message; nothing more arrives.
    void startFailed(const QString &message);
    // The exchange failed (final event or a step that could not go on).
    void failed(const SessionFailure &failure);
    // Event 190: 0 the port is open, otherwise the system's error code.
    void portOpenResult(int code);
    // A wait box with `message` should be shown, or hidden again.
    void waitRequested(const QString &message, bool cancelEnabled);
    void waitDone();
    // The exchange's answers have arrived (control window: "Выполнено").
    void completed();
    // A full read filled the data buffer.
    void fullReadDone();
    // A selective or quick read: the answers, its configuration name and the failed requests.
    void listReadDone(const QStringList &answers, const QString &configuration,
                      const QStringList &failures);
    // A programming write: how many request lines were sent, and the failure lines.
    void programmingDone(int requestCount, const QStringList &failures);
    // The information session: the meter type and the six INFO positions, each its answer line
    // or "$$$" when it was not read.
    void informationDone(const QString &meterType, const QStringList &answers);
    void collectorProgrammed();
    // The answer to a raw command that is not a quick-read frame.
    void rawAnswer(const QString &text);
    // For a plug-in: the modem's answers and the result of its exchange (SetDataBuffer).
    void modemAnswer(const QByteArray &answer);
    void pluginDataBuffer(const QByteArray &text, const QStringList &failures);
    // The exchange was cancelled by its user.
    void cancelled();
    // How far the running exchange has come: `done` of `total` requests, or bytes of a full
    // read (total 0 while the expected size is not known yet).
    void progressChanged(qint64 done, qint64 total);
    // Any exchange has ended (success or failure) and its results are reported.
    void ended();

protected:
    bool event(QEvent *event) override;

private:
    bool askIdentifier(QByteArray &identifier);
    // True when the data buffer may be replaced: it holds no unsaved read, or the user agreed.
    bool mayReplaceBuffer();
    void begin(const QString &action, qint64 total);
    void setProgress(qint64 done);
    void rememberReadoutSize();
    void startFailure(const QString &message);
    // Reports the first message of `checks` (frameguard) as a refusal before anything was sent;
    // false when there is none.
    bool refused(std::initializer_list<std::optional<QString>> checks);
    void post(QEvent::Type type);
    void clearBufferFlags();
    void fail(SessionFailure::Kind kind, const QString &status, const QString &message);

    // Host events.
    void countTraffic(const QByteArray &text, bool sent);
    void collectorDone();
    void signOnAnswer(const QByteArray &text);
    // A write whose form is of another type than the meter that signed on: ended before anything
    // is written. True when it was.
    bool refuseOtherType();
    // The check code of the meter type that signed on, when its description names one.
    void useCheckCodeOfType(const QString &type);
    void answerOfRawCommand(const QByteArray &text);
    void finished(const HostEvent &event);
    void pluginFinished(const HostEvent &event);

    // Posted messages.
    void quickReadStep();
    void infoSession();
    void infoStartRead();

    ExchangeDriver &mDriver;
    DataBuffer &mBuffer;
    QString mHome;
    std::function<ExchangeOptions()> mOptions;
    SessionPrompts *mPrompts = nullptr;
    ExchangeState mState;
    std::optional<int> mOpenResult;
    bool mReceiving = false;
    bool mCancelled = false;
    // The running exchange's answers become the data buffer (a full or selective read of the
    // program's own): only then do its events clear the buffer's flags and its end fill it.
    bool mReplacing = false;
    bool mFilledBefore = false;
    bool mModifiedBefore = false;
    qint64 mProgressDone = 0;
    qint64 mProgressTotal = 0;
    std::optional<SettingsStore> mSizes;
};

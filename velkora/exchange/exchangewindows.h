#pragma once

#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/genericreadout.h"
#include "velkora/core/session/sessionprompts.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ExchangeHost;
class PortControl;
class QDialog;
class TControlForm;
class TMonitorPanel;
class TPortConfigForm;

// The windows of the meter exchange in the main window. They observe the exchange session: the
// exchange monitor at the right edge of the main window, the control window "Инспектор" while an
// exchange runs, the wait box, the message boxes, the information and programming result windows
// and the port configuration. The meter commands of the main window come here: the questions
// before an exchange (identifier, password) are asked in dialogs, then the session starts it.
class ExchangeWindows : public QObject, private SessionPrompts {
    Q_OBJECT
public:
    // Runs a modal dialog and returns its result; the program executes it, tests answer it.
    using DialogRunner = std::function<int(QDialog &)>;

    // Where the results of reads go that the parameter list view shows: the answer lines of a
    // selective or quick read with their configuration name and failed requests, and the answer
    // to a raw command. Until they are set such results are kept in the state and the data
    // buffer only.
    struct ResultViews {
        std::function<void(const QStringList &answers, const QString &configuration,
                           const QStringList &failures)>
            showResults;
        std::function<void(const QString &text)> showAnswerText;
    };
    // What a plug-in that starts an exchange receives: the modem's answers (event 105) and the
    // result of its exchange (its SetDataBuffer).
    struct PluginReceivers {
        std::function<void(const QByteArray &answer)> modemAnswer;
        std::function<void(const QByteArray &text, const QStringList &failures)> dataBuffer;
    };

    // Puts the monitor panel beside the host frame's central widget and observes `session`,
    // whose options and questions come from here from now on.
    ExchangeWindows(ExchangeHost &host, ExchangeSession &session, QObject *parent = nullptr);
    ~ExchangeWindows() override;

    // A host event of the meter link driver, as DDEDataProc delivers it.
    void hostEvent(int code, int value, QByteArray &text, const QStringList *first,
                   const QStringList *second);

    // The port settings dialog, created once at start after the options: opens the stored port
    // or searches `ports` (the system's serial ports) for one.
    void createPortConfig(const QStringList &ports);
    // "Настройка &порта": the dialog, modal.
    void showPortConfig();

    // The meter commands.
    void readMeter(); // "&все" (F5)
    // "&стандартный счетчик": a full read of any IEC 62056-21 meter without its description
    // (exclusive-or BCC), shown as OBIS rows in a window of its own.
    void readStandardMeter();
    void readSelection(); // "&Выборочно" (F6): the active selective-read window's selection
    void quickReadSelection(); // "Быстрое чтение": the same selection, frame by frame
    void writeMeter();         // "&Записать" (F7): the active programming window's requests
    void information();        // "Информация..." (F10)
    // The same commands with their lines given: a selection (the configuration name first,
    // then the requests) and the request lines of a write.
    void selectiveRead(QStringList selection);
    void quickRead(QStringList selection);
    void program(const QStringList &requests);

    // The check item "&Монитор": on shows the monitor and its icon, off hides both.
    void setMonitorChosen(bool on);
    void setMonitorFontName(const QString &name);
    void setMonitorFontSize(int points);
    // "Сохранить как..." and "Подробно..." of the monitor's pop-up menu.
    void saveMonitor();
    void showMonitorDetail(const QByteArray &bytes);

    void setDialogRunner(DialogRunner runner) { mRunDialog = std::move(runner); }
    void setResultViews(ResultViews views) { mViews = std::move(views); }
    void setPluginReceivers(PluginReceivers receivers) { mPlugin = std::move(receivers); }
    // Set by the plug-in host before it starts an exchange for a plug-in.
    void setFromPlugin(bool on) { mSession.setFromPlugin(on); }

    ExchangeSession &session() { return mSession; }
    const ExchangeState &state() const { return mSession.state(); }
    TMonitorPanel *monitor() const { return mMonitor; }
    TControlForm *controlForm() const;
    TPortConfigForm *portConfigForm() const;
    PortControl *portControl() const { return mPort.get(); }

Q_SIGNALS:
    // An exchange has ended (success or failure) and its results are shown.
    void exchangeEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool askIdentifier(QByteArray &identifier) override;
    bool askPassword(QString &password) override;
    bool confirmBufferReplace() override;
    // A message that data could not be sent (ERR110, a plug-in's ERR710) with the port it could
    // not go through; other messages as they are.
    QString namingPort(const QString &message) const;
    // A line in the monitor with the message an exchange ended with.
    void noteFailure(const QString &message);
    ExchangeOptions exchangeOptions() const;
    void observeSession();
    void begun(const QString &action);
    void showMonitor();
    // After a port opened: the settings it refused as a line in the monitor.
    void noteRefusedSettings();
    void lineTraffic(const QByteArray &text, bool sent);
    void speedChanged(int index);
    void startFailed(const QString &message);
    void failed(const SessionFailure &failure);
    void cancelled();
    void showProgress(qint64 done, qint64 total);
    void completed();
    void fullReadDone();
    void showStandardReadout(const QList<genericreadout::ObisRow> &rows);
    void restoreCheckCode();
    void programmingDone(int requestCount, const QStringList &failures);
    void showInformation(const QString &meterType, const QStringList &answers);
    void collectorProgrammed();
    void rawAnswer(const QString &text);
    void openControlWindow(const QString &action, const QString &status);
    void closeControlWindow();

    ExchangeHost &mHost;
    ExchangeSession &mSession;
    TMonitorPanel *mMonitor;
    QPointer<TControlForm> mControl;
    std::unique_ptr<PortControl> mPort;
    DialogRunner mRunDialog;
    ResultViews mViews;
    PluginReceivers mPlugin;
    // A standard meter's read: its identification message, and the check code to go back to.
    genericreadout::IdentificationCapture mIdentification;
    std::optional<iec::CheckCode> mCheckBeforeStandard;
};

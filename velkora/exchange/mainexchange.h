#pragma once

#include "velkora/exchange/exchangestate.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ExchangeDriver;
class ExchangeHost;
class PortControl;
class QDialog;
class TControlForm;
class TMonitorPanel;
class TPortConfigForm;

// The meter exchange of the main window. It starts every exchange with one driver call, follows
// it through the driver's host events (DDEDataProc hands each one to hostEvent) and through the
// messages it posts to the main window, keeps the exchange state and fills the main window's
// data buffer. It owns the exchange monitor (at the right edge of the main window), the control
// window "Инспектор" while an operation runs, and the port configuration.
class MainExchange : public QObject {
    Q_OBJECT
public:
    // Messages posted to the main window (WM_USER+2 … WM_USER+4).
    static constexpr QEvent::Type kInfoSessionEvent = QEvent::Type(QEvent::User + 2);
    static constexpr QEvent::Type kInfoStartReadEvent = QEvent::Type(QEvent::User + 3);
    static constexpr QEvent::Type kQuickSomeReadEvent = QEvent::Type(QEvent::User + 4);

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

    // Puts the monitor panel beside the host frame's central widget.
    MainExchange(ExchangeHost &host, std::unique_ptr<ExchangeDriver> driver,
                 QObject *parent = nullptr);
    ~MainExchange() override;

    // A host event of the meter link driver (DDEDataProc).
    void hostEvent(int code, int value, QByteArray &text, const QStringList *first,
                   const QStringList *second);

    // The port settings dialog, created once at start after the options: opens the stored port
    // or searches `ports` (the system's serial ports) for one.
    void createPortConfig(const QStringList &ports);
    static QStringList systemPorts();
    // "Настройка &порта": the dialog, modal.
    void showPortConfig();

    // The meter commands.
    void readMeter();     // "&все" (F5)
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
    void setFromPlugin(bool on) { mState.fromPlugin = on; }

    const ExchangeState &state() const { return mState; }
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
    // Common steps of the operations.
    // The selection of the active selective-read window; none (and the flag that enables the
    // selection commands cleared) when the active child window is not one.
    std::optional<QStringList> activeSelection();
    bool askIdentifier(QByteArray &identifier);
    void beginExchange(const QString &action);
    void showMonitor();
    bool changeSpeed() const;
    void startFailure(const QString &message);
    void openControlWindow(const QString &action, const QString &status);
    void closeControlWindow();
    void post(QEvent::Type type);
    void showWaitBox(const QString &message, bool cancelEnabled);
    void hideWaitBox();

    // Host events.
    void clearBufferFlags();
    // Events 100 and 110: the byte counters, the control window and the monitor.
    void lineTraffic(const QByteArray &text, bool sent);
    void collectorDone();
    void signOnAnswer(const QByteArray &text);
    void speedChanged(int index);
    void rawAnswer(const QByteArray &text);
    void finished(const QByteArray &text, const QStringList *first, const QStringList *second);
    void fullReadFinished();
    void failed(const QString &status, const QString &message);

    // Posted messages.
    void quickReadStep();
    void infoSession();
    void infoStartRead();
    void showInformation();

    ExchangeHost &mHost;
    std::unique_ptr<ExchangeDriver> mDriver;
    ExchangeState mState;
    TMonitorPanel *mMonitor;
    QPointer<TControlForm> mControl;
    std::unique_ptr<PortControl> mPort;
    DialogRunner mRunDialog;
    ResultViews mViews;
    PluginReceivers mPlugin;
};

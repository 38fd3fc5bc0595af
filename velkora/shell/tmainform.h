#pragma once

#include "common/settingsstore.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tsplashform.h"

#include <memory>
#include <QEvent>
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>

class ExchangeDriver;
class ExchangeSession;
class ExchangeWindows;
class ModuleTable;
class PluginHost;
class ProgramWindows;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;
class QToolButton;
class SystemModules;
class TConfigForm;
class TDataMain;
class TQuickReportPanelForm;
class TSplashForm;

// What the main window is created with: the home folder, the login's access level, the settings
// and the meter link driver.
struct ShellSetup {
    QString home;
    int accessLevel = -1;
    SettingsStore store;
    std::shared_ptr<ExchangeDriver> driver; // the meter link driver's exports, or a test's
};

// The main window: a multiple-document frame with the data module's menu, the tool bars, the
// eight-panel status bar, the data buffer and the shell commands.
class TMainForm : public QMainWindow, public ExchangeHost {
    Q_OBJECT
public:
    TMainForm(TDataMain *data, ShellSetup setup, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The main window of the running program (host exports reach it through this), or null.
    static TMainForm *current();

    // Creation steps after the widgets: the meter link driver with the program as host, the
    // access restrictions and the wait module. False after ERR100 when the driver cannot be
    // created; the program then ends.
    bool start();

    void setConfigForm(TConfigForm *config) { mConfig = config; }
    TConfigForm *configForm() const { return mConfig; }
    // The splash window, closed at the first activation (no sooner than 4 s after it was shown).
    void setSplash(TSplashForm *splash);

    const QString &home() const override { return mSetup.home; }
    int accessLevel() const { return mSetup.accessLevel; }
    DataBuffer &buffer() { return mBuffer; }
    QMdiArea *clientArea() const override { return mArea; }
    TDataMain *dataModule() const { return mData; }
    SystemModules &systemModules() override { return *mSystem; }

    // Status panel `index` (0..7).
    QLabel *statusPanel(int index) const;
    void setStatusText(int panel, const QString &text) override;
    const QFont &monitorFont() const { return mMonitorFont; }
    void setMonitorFontName(const QString &name);
    void setMonitorFontSize(int size);

    // Flags that the exchange and the child windows set: a programming window is active; a
    // parameter-selection window is active.
    void setWriteReady(bool on) override { mWriteReady = on; }
    void setSelectionActive(bool on) override { mSelectionActive = on; }
    // The active selective-read window; while a parameter list is active, the selective-read
    // window last active, so that its selection can be read again from the list of its answers.
    SelectionSource *selectionSource() const override;
    // The idle update of the action list.
    void updateActions();

    // The close-previous rule: when `optionOn`, closes every child window of class `className`,
    // last to first, letting pending events run after each close.
    void closePrevious(bool optionOn, const char *className) override;

    // The meter exchange without windows (it receives the driver's host events), and its windows
    // with the meter commands, the monitor and the port configuration.
    ExchangeSession &session() { return *mSession; }
    ExchangeWindows &exchange() { return *mExchange; }
    // The programming windows and their commands.
    ProgramWindows &programs() { return *mPrograms; }

    // What the exchange uses of the main window.
    QMainWindow *frame() override { return this; }
    SettingsStore settings() const override { return mSetup.store; }
    ExchangeOptions exchangeOptions() const override;
    DataBuffer &dataBuffer() override { return mBuffer; }
    QProgressBar *progressBar() const override { return mProgress; }
    QLabel *monitorIcon() const override { return mMonitorImage; }
    QAction *monitorMenuItem() const override;
    QWidget *controlBar() const override;
    void postBufferReport() override;
    void errorBox(const QString &text) override;
    void informationBox(const QString &text) override;
    bool questionBox(const QString &text) override;

    // The settings problems met at start, in a message box that does not hold up the program
    // (the main window is in use while it is shown). Nothing when there are none.
    void showSettingsProblems(const QList<SettingsProblem> &problems);

    // Shell commands.
    void saveBuffer();
    void loadBuffer();
    void showUsers();
    void showOptions();
    void showHelp();
    void showAbout();
    void cascade();
    void tile();
    void arrangeIcons();
    void minimizeAll();
    void closeAll();
    void newProgram();
    void selectParameters();
    // "&Отобразить отчет": the wait box, the close-previous rule for report previews, then the
    // report of the data buffer through WM_USER+1.
    void showBufferReport();
    // "&Загрузить отчет": a saved report in a new preview window.
    void loadReport();

    // The plug-in host (made by start()): the plug-ins of Plugin, their items and callbacks.
    PluginHost *plugins() const { return mPlugins.get(); }

    // The hidden report panel (made by start()), which builds and shows the reports.
    TQuickReportPanelForm *reportPanel() const { return mReportPanel; }
    // Messages posted to the main window: WM_USER, the report preview of the separate report
    // list (the panel's); WM_USER+1, the report preview of the data buffer.
    static constexpr QEvent::Type kSeparateReportEvent = QEvent::Type(QEvent::User);
    static constexpr QEvent::Type kBufferReportEvent = QEvent::Type(QEvent::User + 1);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createToolBars();
    QToolButton *toolButton(QToolBar *bar, QAction *action, const char *name);
    QAction *commandAction(const char *name, const QString &hint, const QStyle::StandardPixmap icon,
                           void (TMainForm::*command)());
    void createStatusBar();
    void connectCommands();
    // A menu item or, when no item has the name, an action of the action list.
    QAction *command(const char *name) const;
    void applyAccessRestrictions();
    void firstActivation();
    void fillWindowsMenu();
    // The file chosen in a buffer file dialog below Save; empty when the dialog was closed.
    QString askBufferFile(bool saving);
    bool chooseMeterType(const QString &mask, QString &type);
    void closeQuery();
    // Lets the events queued so far run, and the windows closed by them go.
    static void letPendingEventsRun();
    void createReportPanel();
    // Size, position and monitor width as the user left them, kept between runs.
    void restorePlacement();
    void savePlacement();
    void restoreSplitter();
    // The flags of the commands that need a kind of active child window.
    void childActivated(QMdiSubWindow *window);
    // The answers of a selective or quick read: the configuration's report, the parameter list
    // or nothing, as the options say; a raw answer in a list window of its own.
    void showReadResults(const QStringList &answers, const QString &configuration,
                         const QStringList &failures);
    void showAnswerText(const QString &text);
    QString resultsMeterType() const;
    // A child window of the area, freed when closed, with room for its lines and whole within
    // the area.
    void addChildWindow(QWidget *child);
    // Loads the plug-ins (tmainformplugins.cpp).
    void loadPlugins();

    TDataMain *mData;
    ShellSetup mSetup;
    DataBuffer mBuffer;
    std::unique_ptr<SystemModules> mSystem;
    std::unique_ptr<ModuleTable> mModules;
    std::unique_ptr<ExchangeSession> mSession;
    std::unique_ptr<ExchangeWindows> mExchange;
    std::unique_ptr<ProgramWindows> mPrograms;
    std::unique_ptr<PluginHost> mPlugins;
    QMdiArea *mArea;
    QList<QLabel *> mPanels;
    QLabel *mMonitorImage = nullptr;
    QProgressBar *mProgress = nullptr;
    QToolBar *mControlBar = nullptr;
    QAction *mAddToolBarSlot = nullptr;
    QList<QToolButton *> mProgramButtons;
    QPointer<TConfigForm> mConfig;
    QPointer<TSplashForm> mSplash;
    QPointer<QWidget> mHelp;
    TQuickReportPanelForm *mReportPanel = nullptr;
    QFont mMonitorFont;
    QString mSelectionType;
    bool mWriteReady = false;
    bool mSelectionActive = false;
    QPointer<QWidget> mLastSelection; // the selective-read window last active
    bool mActivated = false;
    bool mDriverCreated = false;
    bool mClosed = false;
};

#pragma once

#include "plugins/contract/pluginexports.h"
#include "velkora/core/options/programoptions.h"
#include "velkora/plugins/pluginprobe.h"

#include <functional>
#include <memory>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class ExchangeWindows;
class QMainWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QToolBar;
class TKXMenuItem;
class TPluginsModule;
class TQuickReportPanelForm;

// What the plug-in host uses of the main window. The main window fills it once; null members
// and empty hooks are left out.
struct PluginHostFrame {
    QString home;
    QMainWindow *frame = nullptr; // owns the controls; WM_USER goes to it
    QMenuBar *menuBar = nullptr;  // top-level menus carry their group in property "groupIndex"
    QMenu *addMenu = nullptr;     // "&Дополнительно"
    QToolBar *addToolBar = nullptr;
    QToolBar *controlBar = nullptr; // MainControlBar: where a plug-in's own tool bar goes
    QProgressBar *progressBar = nullptr;
    ExchangeWindows *exchange = nullptr;
    std::function<TQuickReportPanelForm *()> reportPanel;
    std::function<void(const QString &message, bool cancelEnabled)> showWaitBox;
    std::function<void()> hideWaitBox;
    bool *reportCancel = nullptr; // the report cancel request (WaitAbort sets it)
    std::function<ProgramOptions()> options;
    std::function<void(const QString &text)> errorBox;
    // A plug-in was loaded: a row of the splash window's grid.
    std::function<void(const QString &file, const QString &version, const QString &description)>
        splashRow;
};

// A row of the About window's module grid for a loaded plug-in.
struct PluginAboutRow {
    QString file;
    QString version;
    QString description;
};

// The plug-in host of the main window: loads every library of the Plugin folder at creation,
// adds the menu items and tool buttons each asks for, calls the named export on a click, serves
// the host callbacks (the program's Int_… exports reach the current host) and unloads the
// plug-ins, last first, when the main window closes. While it lives it is the host the program's
// callbacks serve.
class PluginHost : public QObject {
    Q_OBJECT
public:
    explicit PluginHost(PluginHostFrame frame, QObject *parent = nullptr);
    // Unloads what is still loaded.
    ~PluginHost() override;

    // The host the program's callbacks serve, or null.
    static PluginHost *current();

    // Loads the plug-ins of Plugin below the home folder, in file-name order. A library that
    // does not load, lacks GetTypeInfo or SetMenu, crashes, hangs or ends the process while
    // loading is skipped; all that were skipped are named in one ERR710 message. Only files
    // inside Plugin are loaded, and none that others than their owner or root may change.
    void loadAll();
    // The time limit of the check of each library in a child process (see probePlugin).
    void setProbeTimeout(int milliseconds) { mProbeTimeoutMs = milliseconds; }
    // At the main window's close: DestroyModule of each plug-in, last to first, and its record.
    void unloadAll();

    const std::vector<std::unique_ptr<TPluginsModule>> &plugins() const { return mPlugins; }
    TPluginsModule *pluginOf(void *module) const;
    QList<PluginAboutRow> aboutRows() const;
    // The last clicked item's file and procedure.
    const QString &lastFileName() const { return mLastFile; }
    const QString &lastProcName() const { return mLastProc; }
    // A click on a plug-in item or button with these properties.
    void click(const QString &fileName, const QString &procName);

    // The host callbacks (the program's exports call these).
    void autoProgDcu(void *module, const QStringList &data);
    bool loadBuffer(void *module, QStringList *&list);
    bool readDevice(void *module, bool askId);
    void showReport(void *module, const QString &meterType, const QStringList &lines);
    bool readSome(void *module, const QStringList &requests, const QByteArray &address,
                  const QByteArray &password);
    bool sendCommand(void *module, const QByteArray &command, bool addCheck);
    void setProgress(int min, int max, int step, int position);
    void stepProgress(bool hide);
    int sendModemCommand(const QByteArray &command, quint8 mode, qint32 value);
    QString databaseName() const;
    bool typeIdent(QString &meterType, QString &deviceId) const;
    quint8 modemMode(bool on);
    void enableItems(void *module, const QByteArray &menuFlags, const QByteArray &buttonFlags);

private:
    QString pluginFolder() const;
    // Loads and accepts one library; the reason it was skipped, or empty.
    QString load(const QString &path);
    void buildMenus(TPluginsModule &plugin);
    void buildButtons(TPluginsModule &plugin);
    QMenu *topMenuOfGroup(int group) const;
    TKXMenuItem *makeMenuItem(TPluginsModule &plugin, const TMenuButtonInfo &info, int index);
    void makeButton(TPluginsModule &plugin, QToolBar *bar, const TMenuButtonInfo &info, int index);
    QToolBar *ownBar(TPluginsModule &plugin);
    void receiveExchangeResults();
    // An exchange is already running: the plug-in's request is refused.
    bool refuseWhileBusy() const;
    void error(const QString &text) const;

    PluginHostFrame mFrame;
    std::vector<std::unique_ptr<TPluginsModule>> mPlugins;
    int mModemReceiver = -1;
    QString mLastFile;
    QString mLastProc;
    void *mCaller = nullptr; // the module that started the running exchange
    int mProgressStep = 1;
    int mProbeTimeoutMs = kPluginProbeTimeoutMs;
};

// The main window's plug-in host: what it is given of the main window, and the loading of the
// plug-ins at creation (their rows on the splash, their items under the menus and on AddToolBar).
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/shell/hoststate.h"
#include "velkora/shell/shellmessages.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QMenu>
#include <QToolBar>

void TMainForm::loadPlugins() {
    PluginHostFrame frame;
    frame.home = mSetup.home;
    frame.frame = this;
    frame.menuBar = mData->mainMenu();
    frame.addMenu = mData->menu(QStringLiteral("AddMenu"));
    frame.addToolBar = findChild<QToolBar *>(QStringLiteral("AddToolBar"));
    frame.controlBar = mControlBar;
    frame.progressBar = mProgress;
    frame.exchange = mExchange.get();
    frame.reportPanel = [this] { return mReportPanel; };
    frame.showWaitBox = [this](const QString &message, bool cancelEnabled) {
        mSystem->showWaitBox(message, cancelEnabled);
    };
    frame.hideWaitBox = [this] { mSystem->hideWaitBox(); };
    frame.reportCancel = &hoststate::reportCancelRequest;
    frame.options = [this] { return mConfig ? mConfig->options() : ProgramOptions(); };
    frame.errorBox = [this](const QString &text) { shellmessages::error(this, text); };
    frame.splashRow = [this](const QString &file, const QString &version,
                             const QString &description) {
        if (mSplash)
            mSplash->addPlugin(file, version, description);
    };
    mPlugins = std::make_unique<PluginHost>(std::move(frame));
    mPlugins->loadAll();
}

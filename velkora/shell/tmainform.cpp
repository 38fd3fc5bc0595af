/*
 * The program's main window: an MDI client area under a fixed control bar, with menus taken from
 * TDataMain and an eight-panel status bar. The constructor wires menu and tool actions either to
 * its own slots or to the exchange and programming window helpers, which share one ExchangeSession
 * and the read buffer mBuffer. start() must follow the constructor; it creates the port, loads
 * plugins and builds the report panel. Command states are recomputed whenever the event loop is
 * about to block. Closing runs closeQuery once, which closes the children, frees plugins and
 * modules, and destroys the port if start created it.
 */
#include "velkora/shell/tmainform.h"

#include "common/pathci.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/programming/programwindows.h"
#include "velkora/reportwindows/tquickreportpanelform.h"
#include "velkora/shell/dialogsinfront.h"
#include "velkora/shell/hoststate.h"
#include "velkora/shell/latinmnemonics.h"
#include "velkora/shell/programinfo.h"
#include "velkora/shell/shellmessages.h"
#include "velkora/shell/taboutform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/thelpform.h"
#include "velkora/shell/tsplashform.h"
#include "velkora/shell/tuserform.h"

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The window constructed last, returned by current(); it is cleared only by that window's own
// destructor.
TMainForm *gCurrent = nullptr;

// Pixel widths of the eight status panels, by index; setStatusText only ever widens a panel beyond
// these.
constexpr int kPanelWidths[] = {50, 50, 45, 25, 30, 300, 128, 100};
// Indexes into kPanelWidths and mPanels for the panels that hold extra widgets or the hint text.
enum StatusPanel { MonitorPanel = 4, HintPanel = 5, ProgressPanel = 6 };

// The picture of the help button: a question mark on a blue disc.
QIcon helpIcon() {
    // Painted at run time on a transparent 24x24 pixmap: a 20-pixel disc inset by 2, with a bold
    // 15-pixel "?" centred in the same rectangle.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 90, 180));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 20, 20);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
    return QIcon(pixmap);
}

} // namespace

TMainForm::TMainForm(TDataMain *data, ShellSetup setup, QWidget *parent)
    : QMainWindow(parent), mData(data), mSetup(std::move(setup)),
      mSystem(std::make_unique<SystemModules>(
          mSetup.home, [this](const QString &text) { shellmessages::error(this, text); })),
      mModules(std::make_unique<ModuleTable>(mSetup.home)), mArea(new QMdiArea(this)) {
    // Set first, so current() finds this window even while the rest of construction is still
    // running.
    gCurrent = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velkora - ") + programinfo::kTitle);
    mArea->setObjectName(QStringLiteral("ClientArea"));
    mArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mArea);
    setMenuBar(mData->mainMenu());
    // While this window lives: boxes in front of the stay-on-top windows, and the menu letters
    // with either keyboard layout.
    qApp->installEventFilter(new DialogsInFront(this));
    qApp->installEventFilter(new LatinMnemonics(mData->mainMenu(), this));
    createToolBars();
    createStatusBar();
    connectCommands();
    // A driver supplied in ShellSetup is used as is; otherwise a default ExchangeDriver is made,
    // which start() later opens with portCreate.
    if (!mSetup.driver)
        mSetup.driver = std::make_shared<ExchangeDriver>();
    // Built only after the driver is settled, because it is handed *mSetup.driver.
    mSession = std::make_unique<ExchangeSession>(*mSetup.driver, mBuffer, mSetup.home);
    mSession->rememberReadoutSizes(mSetup.store);
    mExchange = std::make_unique<ExchangeWindows>(*this, *mSession);
    // The lambda reads the closeProg option at the moment it is called, and gives false while
    // mConfig is null.
    mPrograms =
        std::make_unique<ProgramWindows>(*this, *mSession, *mModules, mSetup.accessLevel, [this] {
            return mConfig && mConfig->options().closeProg;
        });
    // Read results and answer text come back into this window through these two callbacks.
    mExchange->setResultViews(
        {[this](const QStringList &answers, const QString &configuration,
                const QStringList &failures) { showReadResults(answers, configuration, failures); },
         [this](const QString &text) { showAnswerText(text); }});
    connect(mArea, &QMdiArea::subWindowActivated, this, &TMainForm::childActivated);
    restoreSplitter();
    connect(mData->menu(QStringLiteral("WindowsMenu")), &QMenu::aboutToShow, this,
            &TMainForm::fillWindowsMenu);
    // Runs updateActions each time the event loop is about to wait, so command states follow the
    // session and the buffer without explicit notifications.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TMainForm::updateActions);
    restorePlacement();
}

// First runs queued events, then deletes objects whose deleteLater was posted. This way closed
// child windows are gone before modules and plugins are freed.
void TMainForm::letPendingEventsRun() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TMainForm::~TMainForm() {
    // Destroying the window without a prior close still releases plugins, modules and the port
    // through closeQuery.
    if (!mClosed)
        closeQuery();
    if (gCurrent == this)
        gCurrent = nullptr;
}

TMainForm *TMainForm::current() {
    return gCurrent;
}

// Stops at the first failure. If portCreate fails, an error box is shown and false is returned,
// leaving plugins, restrictions, the wait box and the report panel undone. mDriverCreated then
// stays false, so closeQuery skips portDestroy.
bool TMainForm::start() {
    mSession->receiveHostEvents();
    if (!mSetup.driver->portCreate()) {
        shellmessages::error(this, shellmessages::portInitError());
        return false;
    }
    mDriverCreated = true;
    loadPlugins();
    // Handed a lambda rather than a pointer, so the programming windows see mPlugins as it is when
    // they use it, including null after closeQuery resets it.
    mPrograms->useCollectorOf([this] { return mPlugins.get(); });
    applyAccessRestrictions();
    mSystem->loadWaitBox();
    createReportPanel();
    return true;
}

void TMainForm::setSplash(TSplashForm *splash) {
    mSplash = splash;
}

// `hint` is split at its first '|': the text before it becomes the tool tip and the rest the
// status tip. For example, "Справка|Открыть справку по программе" gives the tool tip "Справка".
// With no '|', indexOf returns -1, so both left(-1) and mid(0) return the whole text.
QAction *TMainForm::commandAction(const char *name, const QString &hint,
                                  QStyle::StandardPixmap icon, void (TMainForm::*command)()) {
    auto *action = new QAction(style()->standardIcon(icon), QString(), this);
    action->setObjectName(QString::fromLatin1(name));
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar));
    action->setStatusTip(hint.mid(bar + 1));
    // A null command leaves the action unconnected; ProgramFromFileAction below is connected
    // separately.
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

// Gives the QToolButton that the tool bar made for the action an object name, so it can be found
// by that name.
QToolButton *TMainForm::toolButton(QToolBar *bar, QAction *action, const char *name) {
    bar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void TMainForm::createToolBars() {
    // Gives these TDataMain actions standard style icons before client copies of them are placed
    // on the bar.
    const std::pair<const char *, QStyle::StandardPixmap> icons[] = {
        {"Action_ReadMenu", QStyle::SP_ArrowDown},
        {"Action_WriteMeter", QStyle::SP_ArrowUp},
        {"Action_ProgFromBuf", QStyle::SP_DriveHDIcon},
        {"Action_SomeRead", QStyle::SP_FileDialogContentsView},
        {"Action_QuickSome", QStyle::SP_MediaSeekForward}};
    for (const auto &[name, icon] : icons)
        mData->action(QString::fromLatin1(name))->setIcon(style()->standardIcon(icon));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Puts a client of the named TDataMain action on the bar, made by mData->client, under the
    // given button name.
    const auto client = [&](const char *master, const char *name) {
        return toolButton(bar,
                          mData->client(mData->action(QString::fromLatin1(master)),
                                        QString::fromLatin1(name), this),
                          name);
    };
    client("Action_ReadMenu", "ReadMeterButton");
    bar->addSeparator();
    // The program buttons are collected so that applyAccessRestrictions can restrict their actions
    // at access level 3.
    mProgramButtons.append(client("Action_WriteMeter", "WriteMeterButton"));
    mProgramButtons.append(
        toolButton(bar,
                   commandAction("NewProgramAction",
                                 QStringLiteral("Программировать новыми данными|Открыть форму для "
                                                "программирования"),
                                 QStyle::SP_FileIcon, &TMainForm::newProgram),
                   "NewProgramButton"));
    QAction *fromFile = commandAction(
        "ProgramFromFileAction",
        QStringLiteral("Программировать из файла|Загрузить данные в форму для программирования "
                       "из файла"),
        QStyle::SP_DialogOpenButton, nullptr);
    mProgramButtons.append(toolButton(bar, fromFile, "ProgramFromFileButton"));
    mProgramButtons.append(client("Action_ProgFromBuf", "BufferProgramButton"));
    bar->addSeparator();
    toolButton(bar,
               commandAction("SomeAction",
                             QStringLiteral("Выборочное чтение|Открыть окно выборочного чтения"),
                             QStyle::SP_FileDialogDetailedView, &TMainForm::selectParameters),
               "SomeButton");
    client("Action_SomeRead", "SomeReadButton");
    client("Action_QuickSome", "ToolButton1");
    // Connected by hand, since commandAction got no member slot for it; the programming windows
    // handle the command.
    connect(fromFile, &QAction::triggered, this, [this] { mPrograms->programFromFile(); });

    auto *addBar = new QToolBar(this);
    addBar->setObjectName(QStringLiteral("AddToolBar"));
    auto *helpBar = new QToolBar(this);
    helpBar->setObjectName(QStringLiteral("HelpToolBar"));
    toolButton(helpBar,
               commandAction("HelpAction", QStringLiteral("Справка|Открыть справку по программе"),
                             QStyle::SP_DialogHelpButton, &TMainForm::showHelp),
               "HelpBtn")
        ->defaultAction()
        ->setIcon(helpIcon());

    // All three bars sit as widgets inside one unmovable control bar. The added-commands slot
    // stays hidden until firstActivation finds actions in it.
    mControlBar = addToolBar(QStringLiteral("MainControlBar"));
    mControlBar->setObjectName(QStringLiteral("MainControlBar"));
    mControlBar->setMovable(false);
    mControlBar->addWidget(bar);
    mAddToolBarSlot = mControlBar->addWidget(addBar);
    mAddToolBarSlot->setVisible(false);
    mControlBar->addWidget(helpBar);
}

void TMainForm::createStatusBar() {
    QStatusBar *status = statusBar();
    status->setObjectName(QStringLiteral("MainStatusBar"));
    // Eight panels, one for each kPanelWidths entry; only the first two centre their text.
    for (int i = 0; i < 8; ++i) {
        auto *panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            panel->setAlignment(Qt::AlignCenter);
        status->addWidget(panel);
        mPanels.append(panel);
    }
    // The monitor picture and the progress bar are placed inside their panels and start hidden.
    mMonitorImage = new QLabel(mPanels[MonitorPanel]);
    mMonitorImage->setObjectName(QStringLiteral("MonitorImage"));
    mMonitorImage->setGeometry(7, 2, 18, 18);
    mMonitorImage->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    mMonitorImage->hide();
    mProgress = new QProgressBar(mPanels[ProgressPanel]);
    mProgress->setObjectName(QStringLiteral("MainProgressBar"));
    // Range 0 to 100 with no text; the report panel receives this bar through its hooks.
    mProgress->setRange(0, 100);
    mProgress->setTextVisible(false);
    mProgress->setGeometry(3, 2, 123, 16);
    mProgress->hide();
}

// Looks up a menu item first and falls back to a TDataMain action of the same name, so
// connectCommands can name either kind.
QAction *TMainForm::command(const char *name) const {
    QAction *action = mData->item(QString::fromLatin1(name));
    return action ? action : mData->action(QString::fromLatin1(name));
}

void TMainForm::connectCommands() {
    const auto on = [this](const char *name, void (TMainForm::*slot)()) {
        connect(command(name), &QAction::triggered, this, slot);
    };
    on("SaveBufferAction", &TMainForm::saveBuffer);
    on("LoadBufFileMenu", &TMainForm::loadBuffer);
    on("UserFileMenu", &TMainForm::showUsers);
    // Exit goes through close(), so it reaches closeEvent like any other close.
    connect(mData->item(QStringLiteral("ExitFileMenu")), &QAction::triggered, this,
            &QWidget::close);
    on("SomeRead_MeterMenu", &TMainForm::selectParameters);
    on("NewProgram_MeterMenu", &TMainForm::newProgram);
    on("Program_ConfigMenu", &TMainForm::showOptions);
    on("Cascade_WindowsMenu", &TMainForm::cascade);
    on("Tile_WindowsMenu", &TMainForm::tile);
    on("Arrange_WindowsMenu", &TMainForm::arrangeIcons);
    on("Minimize_WindowsMenu", &TMainForm::minimizeAll);
    on("Close_WindowsMenu", &TMainForm::closeAll);
    on("Help_HelpMenu", &TMainForm::showHelp);
    on("About_HelpMenu", &TMainForm::showAbout);
    // The meter exchange (its monitor follows the check item "&Монитор" by itself).
    const auto exchange = [this](const char *name, void (ExchangeWindows::*slot)()) {
        // The pointer to member is applied to mExchange when the action triggers.
        connect(command(name), &QAction::triggered, this, [this, slot] { (*mExchange.*slot)(); });
    };
    exchange("Action_ReadMenu", &ExchangeWindows::readMeter);
    exchange("StandardRead_MeterMenu", &ExchangeWindows::readStandardMeter);
    exchange("Action_SomeRead", &ExchangeWindows::readSelection);
    exchange("Action_QuickSome", &ExchangeWindows::quickReadSelection);
    exchange("Action_WriteMeter", &ExchangeWindows::writeMeter);
    exchange("Info_MeterMenu", &ExchangeWindows::information);
    exchange("Port_ConfigMenu", &ExchangeWindows::showPortConfig);
    on("Action_ShowReport", &TMainForm::showBufferReport);
    on("LoadReportMenu", &TMainForm::loadReport);
    connect(command("FileProgram_MeterMenu"), &QAction::triggered, this,
            [this] { mPrograms->programFromFile(); });
    connect(command("Action_ProgFromBuf"), &QAction::triggered, this,
            [this] { mPrograms->programFromBuffer(); });
}

// Only access level 3 is restricted; every other level returns unchanged. At level 3 the write and
// program-configuration items and the programming submenu get restrict(…, true), and the program
// tool buttons' actions get restrict(…, false).
void TMainForm::applyAccessRestrictions() {
    if (mSetup.accessLevel != 3)
        return;
    for (const char *item : {"Write_MeterMenu", "Program_ConfigMenu"})
        TDataMain::restrict(mData->item(QString::fromLatin1(item)), true);
    TDataMain::restrict(mData->menu(QStringLiteral("Program_MeterMenu"))->menuAction(), true);
    for (QToolButton *button : std::as_const(mProgramButtons))
        TDataMain::restrict(button->defaultAction(), false);
}

void TMainForm::updateActions() {
    const auto set = [this](const char *name, bool enabled) {
        mData->action(QString::fromLatin1(name))->setEnabled(enabled);
    };
    // While the line is busy no command may start another exchange: a second sign-on would
    // break the running one.
    const bool lineFree =
        !mSession->isBusy() && mSession->state().operation != ExchangeState::Operation::PortSearch;
    set("Action_ReadMenu", lineFree);
    set("Action_WriteMeter", mWriteReady && lineFree);
    set("Action_ProgFromBuf", mBuffer.filled);
    set("Action_SomeRead", mSelectionActive && lineFree);
    set("Action_QuickSome", mSelectionActive && lineFree);
    // These are menu items rather than TDataMain actions, so they are looked up with item(); they
    // depend only on the line being free.
    for (const char *item : {"Info_MeterMenu", "Port_ConfigMenu", "StandardRead_MeterMenu"})
        mData->item(QString::fromLatin1(item))->setEnabled(lineFree);
    set("Action_ShowReport", mBuffer.filled);
    set("SaveBufferAction", mBuffer.filled);
}

QLabel *TMainForm::statusPanel(int index) const {
    // QList::value returns null for an out-of-range index, and setStatusText checks for that.
    return mPanels.value(index);
}

void TMainForm::setStatusText(int panel, const QString &text) {
    QLabel *label = statusPanel(panel);
    if (!label)
        return;
    label->setText(text);
    // The panels keep their widths unless a text needs more in this font.
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() + 6;
    // Example: text 80 pixels wide in a frame of width 1 needs 80 + 2 + 6 = 88, so panel 0 grows
    // from 50 to 88, while text needing 40 leaves it at 50. The hint panel is never resized.
    if (panel != HintPanel)
        label->setFixedWidth(std::max(kPanelWidths[panel], needed));
}

void TMainForm::setMonitorFontName(const QString &name) {
    mMonitorFont.setFamily(name);
    mExchange->setMonitorFontName(name);
}

void TMainForm::setMonitorFontSize(int size) {
    // A size of zero or less leaves this window's monitor font unchanged, but it is still passed
    // on to the exchange windows.
    if (size > 0)
        mMonitorFont.setPointSize(size);
    mExchange->setMonitorFontSize(size);
}

ExchangeOptions TMainForm::exchangeOptions() const {
    // Default options are returned until the configuration form exists.
    return mConfig ? mConfig->options().exchange() : ExchangeOptions();
}

QAction *TMainForm::monitorMenuItem() const {
    return mData->item(QStringLiteral("Monitor_ViewMenu"));
}

QWidget *TMainForm::controlBar() const {
    return mControlBar;
}

void TMainForm::createReportPanel() {
    ReportPanelHooks hooks;
    // The report panel reaches the wait box, the cancel flag and the progress bar only through
    // these hooks.
    hooks.showWaitBox = [this](const QString &message, bool cancelEnabled) {
        mSystem->showWaitBox(message, cancelEnabled);
    };
    hooks.hideWaitBox = [this] { mSystem->hideWaitBox(); };
    hooks.cancelRequest = &hoststate::reportCancelRequest;
    hooks.progressBar = mProgress;
    mReportPanel = new TQuickReportPanelForm(mSetup.home, *mModules, mArea, hooks, this);
}

void TMainForm::showBufferReport() {
    mSystem->showWaitBox(QStringLiteral("Пожалуйста, подождите!"), false);
    // closePrevious gets the closeRep option, which is false while no configuration form exists.
    // The report itself is built later, when the posted event reaches event().
    closePrevious(mConfig && mConfig->options().closeRep, "TPreviewForm");
    postBufferReport();
}

void TMainForm::loadReport() {
    if (mReportPanel)
        mReportPanel->loadReport(mBuffer.meterType);
}

void TMainForm::postBufferReport() {
    // Handled in event(); if mReportPanel is still null at that point, the event falls through to
    // QMainWindow.
    QCoreApplication::postEvent(this, new QEvent(kBufferReportEvent));
}

void TMainForm::errorBox(const QString &text) {
    shellmessages::error(this, text);
}

void TMainForm::informationBox(const QString &text) {
    shellmessages::information(this, text);
}

bool TMainForm::questionBox(const QString &text) {
    return shellmessages::question(this, text);
}

void TMainForm::showSettingsProblems(const QList<SettingsProblem> &problems) {
    const QString text = shellmessages::settingsProblems(problems);
    if (text.isEmpty())
        return;
    // Modeless and deleted on close, so start-up goes on while the warning is shown; an empty text
    // shows nothing.
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velkora"), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SettingsProblemBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

bool TMainForm::event(QEvent *event) {
    // Status tips from any action go to the hint panel instead of QStatusBar's own message area.
    if (event->type() == QEvent::StatusTip) {
        setStatusText(HintPanel, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    // Not consumed here: the activation event still reaches QMainWindow below.
    if (event->type() == QEvent::WindowActivate)
        firstActivation();
    if ((event->type() == kBufferReportEvent || event->type() == kSeparateReportEvent) &&
        mReportPanel) {
        if (event->type() == kBufferReportEvent)
            mReportPanel->showReport(mBuffer.meterType, mBuffer.lines);
        else
            mReportPanel->showSeparateReport();
        return true;
    }
    return QMainWindow::event(event);
}

// Runs only on the first activation. The splash gets a close request after two seconds, and the
// additional menu and tool bar slot become visible only if something has been added to them.
void TMainForm::firstActivation() {
    if (mActivated)
        return;
    mActivated = true;
    if (mSplash) {
        QCoreApplication::processEvents();
        QTimer::singleShot(2000, mSplash, &TSplashForm::closeWhenShownLongEnough);
    }
    QMenu *add = mData->menu(QStringLiteral("AddMenu"));
    add->menuAction()->setVisible(!add->actions().isEmpty());
    auto *addBar = findChild<QToolBar *>(QStringLiteral("AddToolBar"));
    mAddToolBarSlot->setVisible(!addBar->actions().isEmpty());
}

void TMainForm::showUsers() {
    // A new UserRecords over the setup's store is made each time, so the dialog reads the users as
    // currently stored.
    TUserForm form(UserRecords(mSetup.store), mSetup.accessLevel, this);
    form.exec();
}

void TMainForm::showOptions() {
    if (mConfig)
        mConfig->exec();
}

void TMainForm::showHelp() {
    // The path is resolved under the home folder through pathci; a missing file gives ERR530 with
    // the path, and no window opens.
    const QString path = pathci::resolve(mSetup.home, QStringLiteral("Help/velkora.html"));
    if (!QFileInfo::exists(path)) {
        shellmessages::error(this, QStringLiteral("ERR530\r\nФайл не найден! [") + path +
                                       QLatin1Char(']'));
        return;
    }
    // Created on the first request and reused afterwards; openContents reloads the file and brings
    // the window forward each time.
    if (!mHelp)
        mHelp = new THelpForm(this);
    static_cast<THelpForm *>(mHelp.data())->openContents(path);
}

void TMainForm::showAbout() {
    TAboutForm about(mSetup.home, this);
    // Plugin rows are listed only when plugins are loaded; with mPlugins null the list is empty.
    for (const PluginAboutRow &row : mPlugins ? mPlugins->aboutRows() : QList<PluginAboutRow>())
        about.addModule(row.file, row.version, row.description);
    about.exec();
}

void TMainForm::newProgram() {
    mPrograms->newProgram();
}

void TMainForm::closeQuery() {
    // Placement is saved only while the window is visible.
    if (isVisible())
        savePlacement();
    // Child windows close and their deferred deletes run before plugins and modules are freed. The
    // port is destroyed only if start created it, and mClosed makes a second close or the
    // destructor skip this teardown.
    closeAll();
    letPendingEventsRun();
    mPlugins.reset();
    mModules->freeAll();
    mSystem->releaseWaitBox();
    if (mDriverCreated)
        mSetup.driver->portDestroy();
    mDriverCreated = false;
    mClosed = true;
}

void TMainForm::closeEvent(QCloseEvent *event) {
    // On the first close, closeAll runs, and if any child is still open the close is ignored with
    // nothing torn down. Once closeQuery has run, every later close is accepted at once.
    if (!mClosed) {
        // A child window that keeps unsaved work when its user says so keeps the program open.
        closeAll();
        if (!mArea->subWindowList().isEmpty()) {
            event->ignore();
            return;
        }
        closeQuery();
    }
    event->accept();
}

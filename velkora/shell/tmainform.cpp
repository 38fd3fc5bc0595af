#include "velkora/shell/tmainform.h"

#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "common/pathci.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/selection/resultsview.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangesources.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/programming/programwindows.h"
#include "velkora/reportwindows/tquickreportpanelform.h"
#include "velkora/selection/tparamlistform.h"
#include "velkora/selection/tsomeform.h"
#include "velkora/shell/hoststate.h"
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
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

TMainForm *gCurrent = nullptr;

constexpr int kPanelWidths[] = {50, 50, 45, 25, 30, 300, 128, 100};
enum StatusPanel { MonitorPanel = 4, HintPanel = 5, ProgressPanel = 6 };

// The picture of the help button: a question mark on a blue disc.
QIcon helpIcon() {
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

void letPendingEventsRun() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TMainForm::TMainForm(TDataMain *data, ShellSetup setup, QWidget *parent)
    : QMainWindow(parent), mData(data), mSetup(std::move(setup)),
      mSystem(std::make_unique<SystemModules>(
          mSetup.home, [this](const QString &text) { shellmessages::error(this, text); })),
      mModules(std::make_unique<ModuleTable>(mSetup.home)), mArea(new QMdiArea(this)) {
    gCurrent = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Velkora - ") + programinfo::kTitle);
    mArea->setObjectName(QStringLiteral("ClientArea"));
    mArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mArea);
    setMenuBar(mData->mainMenu());
    createToolBars();
    createStatusBar();
    connectCommands();
    if (!mSetup.driver)
        mSetup.driver = std::make_shared<ExchangeDriver>();
    mSession = std::make_unique<ExchangeSession>(*mSetup.driver, mBuffer, mSetup.home);
    mSession->rememberReadoutSizes(mSetup.store);
    mExchange = std::make_unique<ExchangeWindows>(*this, *mSession);
    mPrograms =
        std::make_unique<ProgramWindows>(*this, *mSession, *mModules, mSetup.accessLevel, [this] {
            return mConfig && mConfig->options().closeProg;
        });
    mExchange->setResultViews(
        {[this](const QStringList &answers, const QString &configuration,
                const QStringList &failures) { showReadResults(answers, configuration, failures); },
         [this](const QString &text) { showAnswerText(text); }});
    connect(mArea, &QMdiArea::subWindowActivated, this, &TMainForm::childActivated);
    restoreSplitter();
    connect(mData->menu(QStringLiteral("WindowsMenu")), &QMenu::aboutToShow, this,
            &TMainForm::fillWindowsMenu);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TMainForm::updateActions);
    restorePlacement();
}

TMainForm::~TMainForm() {
    if (!mClosed)
        closeQuery();
    if (gCurrent == this)
        gCurrent = nullptr;
}

TMainForm *TMainForm::current() {
    return gCurrent;
}

bool TMainForm::start() {
    mSession->receiveHostEvents();
    if (!mSetup.driver->portCreate()) {
        shellmessages::error(this, shellmessages::portInitError());
        return false;
    }
    mDriverCreated = true;
    loadPlugins();
    mPrograms->useCollectorOf([this] { return mPlugins.get(); });
    applyAccessRestrictions();
    mSystem->loadWaitBox();
    createReportPanel();
    return true;
}

void TMainForm::setSplash(TSplashForm *splash) {
    mSplash = splash;
}

QAction *TMainForm::commandAction(const char *name, const QString &hint,
                                  QStyle::StandardPixmap icon, void (TMainForm::*command)()) {
    auto *action = new QAction(style()->standardIcon(icon), QString(), this);
    action->setObjectName(QString::fromLatin1(name));
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar));
    action->setStatusTip(hint.mid(bar + 1));
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

QToolButton *TMainForm::toolButton(QToolBar *bar, QAction *action, const char *name) {
    bar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void TMainForm::createToolBars() {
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
    const auto client = [&](const char *master, const char *name) {
        return toolButton(bar,
                          mData->client(mData->action(QString::fromLatin1(master)),
                                        QString::fromLatin1(name), this),
                          name);
    };
    client("Action_ReadMenu", "ReadMeterButton");
    bar->addSeparator();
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
    mMonitorImage = new QLabel(mPanels[MonitorPanel]);
    mMonitorImage->setObjectName(QStringLiteral("MonitorImage"));
    mMonitorImage->setGeometry(7, 2, 18, 18);
    mMonitorImage->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16));
    mMonitorImage->hide();
    mProgress = new QProgressBar(mPanels[ProgressPanel]);
    mProgress->setObjectName(QStringLiteral("MainProgressBar"));
    mProgress->setRange(0, 100);
    mProgress->setTextVisible(false);
    mProgress->setGeometry(3, 2, 123, 16);
    mProgress->hide();
}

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
    for (const char *item : {"Info_MeterMenu", "Port_ConfigMenu", "StandardRead_MeterMenu"})
        mData->item(QString::fromLatin1(item))->setEnabled(lineFree);
    set("Action_ShowReport", mBuffer.filled);
    set("SaveBufferAction", mBuffer.filled);
}

QLabel *TMainForm::statusPanel(int index) const {
    return mPanels.value(index);
}

void TMainForm::setStatusText(int panel, const QString &text) {
    QLabel *label = statusPanel(panel);
    if (!label)
        return;
    label->setText(text);
    // The panels keep their widths unless a text needs more in this font.
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2 * label->frameWidth() + 6;
    if (panel != HintPanel)
        label->setFixedWidth(std::max(kPanelWidths[panel], needed));
}

void TMainForm::setMonitorFontName(const QString &name) {
    mMonitorFont.setFamily(name);
    mExchange->setMonitorFontName(name);
}

void TMainForm::setMonitorFontSize(int size) {
    if (size > 0)
        mMonitorFont.setPointSize(size);
    mExchange->setMonitorFontSize(size);
}

ExchangeOptions TMainForm::exchangeOptions() const {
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
    closePrevious(mConfig && mConfig->options().closeRep, "TPreviewForm");
    postBufferReport();
}

void TMainForm::loadReport() {
    if (mReportPanel)
        mReportPanel->loadReport(mBuffer.meterType);
}

void TMainForm::postBufferReport() {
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
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velkora"), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SettingsProblemBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

bool TMainForm::event(QEvent *event) {
    if (event->type() == QEvent::StatusTip) {
        setStatusText(HintPanel, static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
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

void TMainForm::closePrevious(bool optionOn, const char *className) {
    if (!optionOn)
        return;
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget *child = (*it)->widget();
        if (child && qstrcmp(child->metaObject()->className(), className) == 0) {
            (*it)->close();
            letPendingEventsRun();
        }
    }
}

void TMainForm::cascade() {
    mArea->cascadeSubWindows();
}

void TMainForm::tile() {
    mArea->tileSubWindows();
}

void TMainForm::arrangeIcons() {
    // Minimised children line up along the bottom edge of the client area, left to right.
    int x = 0;
    for (QMdiSubWindow *child : mArea->subWindowList()) {
        if (!child->isMinimized())
            continue;
        const QSize size = child->size();
        child->move(x, mArea->viewport()->height() - size.height());
        x += size.width();
    }
}

void TMainForm::minimizeAll() {
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->showMinimized();
}

void TMainForm::closeAll() {
    while (!mArea->subWindowList().isEmpty()) {
        QMdiSubWindow *first = mArea->subWindowList().first();
        first->close();
        letPendingEventsRun();
        // A child that refuses to close would keep this loop going for ever.
        if (mArea->subWindowList().value(0) == first)
            break;
    }
}

void TMainForm::fillWindowsMenu() {
    QMenu *menu = mData->menu(QStringLiteral("WindowsMenu"));
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        if (action->property("windowEntry").toBool())
            delete action;
    const QList<QMdiSubWindow *> children = mArea->subWindowList();
    if (!children.isEmpty())
        menu->addSeparator()->setProperty("windowEntry", true);
    for (int i = 0; i < children.size(); ++i) {
        QMdiSubWindow *child = children[i];
        QAction *entry =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(child->windowTitle()));
        entry->setProperty("windowEntry", true);
        entry->setCheckable(true);
        entry->setChecked(child == mArea->activeSubWindow());
        connect(entry, &QAction::triggered, this,
                [this, child] { mArea->setActiveSubWindow(child); });
    }
}

void TMainForm::showUsers() {
    TUserForm form(UserRecords(mSetup.store), mSetup.accessLevel, this);
    form.exec();
}

void TMainForm::showOptions() {
    if (mConfig)
        mConfig->exec();
}

void TMainForm::showHelp() {
    const QString path = pathci::resolve(mSetup.home, QStringLiteral("Help/velkora.html"));
    if (!QFileInfo::exists(path)) {
        shellmessages::error(this, QStringLiteral("ERR530\r\nФайл не найден! [") + path +
                                       QLatin1Char(']'));
        return;
    }
    if (!mHelp)
        mHelp = new THelpForm(this);
    static_cast<THelpForm *>(mHelp.data())->openContents(path);
}

void TMainForm::showAbout() {
    TAboutForm about(mSetup.home, this);
    for (const PluginAboutRow &row : mPlugins ? mPlugins->aboutRows() : QList<PluginAboutRow>())
        about.addModule(row.file, row.version, row.description);
    about.exec();
}

QString TMainForm::askBufferFile(bool saving) {
    QFileDialog dialog(this);
    dialog.setObjectName(saving ? QStringLiteral("SaveBufferDialog")
                                : QStringLiteral("LoadBufferDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(pathci::resolve(mSetup.home, QStringLiteral("Save")));
    dialog.setDefaultSuffix(QStringLiteral("buf"));
    dialog.setNameFilter(QStringLiteral("Данные буфера (*.buf)"));
    if (saving)
        dialog.selectFile(
            mBuffer.suggestedFileName(mSetup.home, QStringLiteral("buf"), QDate::currentDate()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TMainForm::saveBuffer() {
    QString path;
    for (;;) {
        path = askBufferFile(true);
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path) ||
            shellmessages::question(this, QStringLiteral("Файл уже существует!\r\n") + path +
                                              QStringLiteral("\r\nПереписать?")))
            break;
    }
    if (!mBuffer.save(path))
        shellmessages::error(this, QStringLiteral("Невозможно записать файл!\r\n") + path);
}

void TMainForm::loadBuffer() {
    if (mBuffer.modified &&
        !shellmessages::question(this, QStringLiteral("Буфер содержит данные! При продолжении "
                                                      "данные будут утеряны!\r\nПродолжить?")))
        return;
    const QString path = askBufferFile(false);
    if (path.isEmpty())
        return;
    const BufferLoad loaded = mBuffer.load(path);
    if (!loaded.ok())
        shellmessages::error(this, loaded.message(path));
    else if (loaded.malformedLines > 0)
        shellmessages::information(this, loaded.message(path));
}

bool TMainForm::chooseMeterType(const QString &mask, QString &type) {
    // The type just read is offered first.
    if (metertypename::isPlain(mBuffer.meterType))
        type = mBuffer.meterType;
    return mSystem->identExecute(QStringLiteral("Тип счетчика"),
                                 QStringLiteral("Выберите тип счетчика"), mask, 2, type);
}

void TMainForm::newProgram() {
    mPrograms->newProgram();
}

void TMainForm::selectParameters() {
    QString type;
    if (!chooseMeterType(MeterDescription::folder(mSetup.home) + QStringLiteral("/*.ini"), type))
        return;
    if (!MeterDescription::ofType(mSetup.home, type).hasSection(u"SOMEPARAM")) {
        shellmessages::error(this, shellmessages::missingDataError());
        return;
    }
    closePrevious(mConfig && mConfig->options().closeWindows, "TSomeForm");
    mSelectionType = type;
    auto *form = new TSomeForm(mSetup.home, type, TSomeForm::newParWizard(*mSystem));
    connect(form, &TSomeForm::readRequested, mExchange.get(), &ExchangeWindows::readSelection);
    connect(form, &TSomeForm::quickReadRequested, mExchange.get(),
            &ExchangeWindows::quickReadSelection);
    addChildWindow(form);
}

void TMainForm::addChildWindow(QWidget *child) {
    QMdiSubWindow *window = mArea->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Room for a heading and its value on one line, and many lines at once.
    window->resize(std::clamp(mArea->width() / 2, 200, std::max(200, mArea->width() - 10)),
                   std::max(360, mArea->height() * 4 / 5));
    window->show();
    // Whole within the area: its close button stays reachable.
    window->move(std::max(0, std::min(window->x(), mArea->width() - window->width())), window->y());
}

void TMainForm::childActivated(QMdiSubWindow *window) {
    QWidget *child = window ? window->widget() : nullptr;
    mSelectionActive = dynamic_cast<SelectionSource *>(child) != nullptr;
    mWriteReady = dynamic_cast<ProgramSource *>(child) != nullptr;
}

void TMainForm::showReadResults(const QStringList &answers, const QString &configuration,
                                const QStringList &failures) {
    const ProgramOptions options = mConfig ? mConfig->options() : ProgramOptions();
    const auto ask = [this](const QString &question) {
        return shellmessages::question(this, question);
    };
    const QString meterType = resultsMeterType();
    switch (chooseResultsView(mSetup.home, configuration, options.yesRep, options.askRep, ask)) {
    case ResultsView::None:
        return;
    case ResultsView::Report:
        closePrevious(options.closeRep, "TPreviewForm");
        mReportPanel->showReport(meterType, answers, configuration);
        return;
    case ResultsView::List:
        break;
    }
    closePrevious(options.closeWindows, "TParamListForm");
    auto *list = new TParamListForm(mSetup.home, meterType, configuration);
    addChildWindow(list);
    list->fill(answers, failures, mProgress);
}

void TMainForm::showAnswerText(const QString &text) {
    auto *list = new TParamListForm(mSetup.home, resultsMeterType(), QString());
    addChildWindow(list);
    list->showText(text);
}

QString TMainForm::resultsMeterType() const {
    // The type the meter signed on with, else the type of the selection window.
    const QString signedOn = mSession->state().signOnType;
    return metertypename::isPlain(signedOn) ? signedOn : mSelectionType;
}

namespace {

// Where the main window's size, position and monitor width are kept between runs.
const QString kPlacementKey = QStringLiteral("Velkora\\Window");

} // namespace

void TMainForm::restorePlacement() {
    const QByteArray geometry =
        QByteArray::fromBase64(mSetup.store.text(kPlacementKey, u"Geometry").toLatin1());
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    // The first start: a laptop's screen is used whole, a larger one gets a window of its own.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    if (available.width() <= 1366)
        setWindowState(windowState() | Qt::WindowMaximized);
    else
        resize(std::min(1280, available.width()), std::min(860, available.height()));
}

void TMainForm::savePlacement() {
    mSetup.store.setValue(kPlacementKey, u"Geometry",
                          QString::fromLatin1(saveGeometry().toBase64()));
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("ClientSplitter")))
        mSetup.store.setValue(kPlacementKey, u"Splitter",
                              QString::fromLatin1(splitter->saveState().toBase64()));
}

void TMainForm::restoreSplitter() {
    const QByteArray state =
        QByteArray::fromBase64(mSetup.store.text(kPlacementKey, u"Splitter").toLatin1());
    if (auto *splitter = findChild<QSplitter *>(QStringLiteral("ClientSplitter"));
        splitter && !state.isEmpty())
        splitter->restoreState(state);
}

void TMainForm::closeQuery() {
    if (isVisible())
        savePlacement();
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
    if (!mClosed)
        closeQuery();
    event->accept();
}

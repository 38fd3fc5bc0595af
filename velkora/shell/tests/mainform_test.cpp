/*
 * Tests the main window TMainForm together with TDataMain, which holds its actions, menus and
 * items. The tests cover which commands are enabled for an access level, the buffer state, a
 * running exchange and the selection. They also cover how menus, shortcuts, hints and message
 * boxes look, how child MDI windows are closed, and how the data buffer is saved to files and
 * loaded back. The MainWindow fixture gives each test a temporary home with a Save folder and a
 * CreationRecorder driver, so tests can see when the port is created and destroyed. Dialogs and
 * boxes are answered by handlers armed with onModal, chooseFile and answerMessage before the call
 * that shows them.
 */
#include "common/pathci.h"
#include "common/settingskeys.h"
#include "meterlink/meterlink.h"
#include "shelltesting.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/shell/latinmnemonics.h"
#include "velkora/shell/shellmessages.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

namespace {

// A child window kind that the close-previous rule looks for.
class TPreviewForm : public QWidget {
    Q_OBJECT
};

// A driver that records its creation and destruction.
class CreationRecorder : public ExchangeDriver {
public:
    // Returning creates lets a test make start() fail at port creation.
    bool portCreate() override {
        calls.append(QStringLiteral("create"));
        return creates;
    }
    void portDestroy() override { calls.append(QStringLiteral("destroy")); }
    // A list read is accepted and then waits for its events.
    bool sendAutoReadSomeData(const QStringList &, const QByteArray &,
                              const QByteArray &) override {
        // Returning true leaves the exchange running until a test delivers EvFinished itself.
        return true;
    }

    bool creates = true;
    // Names of the port calls in the order they happened.
    QStringList calls;
};

class MainWindow : public ShellTest {
protected:
    // savePath builds paths in this folder, and the buffer tests write and read files there.
    void SetUp() override { ASSERT_TRUE(QDir(mHome.path()).mkpath(QStringLiteral("Save"))); }

    std::unique_ptr<TMainForm> create(int level) {
        // item() and action() look names up in mData, so each new form gets a new TDataMain that
        // the fixture keeps alive.
        mData = std::make_unique<TDataMain>();
        auto main = std::make_unique<TMainForm>(mData.get(),
                                                ShellSetup{mHome.path(), level, mStore, mDriver});
        return main;
    }

    QAction *item(const char *name) const { return mData->item(QString::fromLatin1(name)); }
    QAction *action(const char *name) const { return mData->action(QString::fromLatin1(name)); }
    static QToolButton *button(TMainForm &main, const char *name) {
        return main.findChild<QToolButton *>(QString::fromLatin1(name));
    }
    QString savePath(const char *file) const {
        return mHome.path() + QStringLiteral("/Save/") + QString::fromLatin1(file);
    }
    // Chooses `path` in the next file dialog; an empty path closes the dialog.
    static void chooseFile(const QString &path, int *shown = nullptr,
                           std::function<void()> next = {}) {
        // Captures by value because the handler runs after chooseFile returns. next runs while the
        // dialog is open, so it can arm the handler for a box that the chosen file will raise.
        onModal([=](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            ASSERT_NE(dialog, nullptr);
            if (shown)
                ++*shown;
            if (next)
                next();
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    QTemporaryDir mHome;
    std::shared_ptr<CreationRecorder> mDriver = std::make_shared<CreationRecorder>();
    std::unique_ptr<TDataMain> mData;
};

class AccessLevel : public MainWindow, public ::testing::WithParamInterface<int> {};

TEST_P(AccessLevel, OrdinaryLevelHidesProgrammingAndOptions) {
    const int level = GetParam();
    auto main = create(level);
    ASSERT_TRUE(main->start());
    // Filled buffer and write ready, so at levels 0 to 2 every command checked is enabled and only
    // the level can disable it.
    main->buffer().filled = true;
    main->setWriteReady(true);
    main->updateActions();
    // Only level 3 is restricted; levels 0, 1 and 2 must behave alike.
    const bool restricted = level == 3;
    for (QAction *a : {mData->menu(QStringLiteral("Program_MeterMenu"))->menuAction(),
                       item("Write_MeterMenu"), item("Program_ConfigMenu")}) {
        EXPECT_EQ(a->isVisible(), !restricted) << a->objectName().toStdString();
        EXPECT_EQ(a->isEnabled(), !restricted) << a->objectName().toStdString();
    }
    for (const char *name :
         {"NewProgramButton", "ProgramFromFileButton", "WriteMeterButton", "BufferProgramButton"})
        EXPECT_EQ(button(*main, name)->isEnabled(), !restricted) << name;
    EXPECT_TRUE(button(*main, "ReadMeterButton")->isEnabled());
    EXPECT_TRUE(item("ShowReportMenu")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Levels, AccessLevel, ::testing::Values(0, 1, 2, 3));

TEST_F(MainWindow, ActionsFollowTheirRules) {
    auto main = create(0);
    const auto enabled = [&] {
        QStringList out;
        for (QAction *a : mData->actionList())
            if (a->isEnabled())
                out.append(a->objectName());
        return out;
    };
    // With nothing loaded, only reading is allowed.
    EXPECT_EQ(enabled(), QStringList{QStringLiteral("Action_ReadMenu")});
    // A filled buffer enables programming from the buffer, the report and saving.
    main->buffer().filled = true;
    main->updateActions();
    EXPECT_EQ(
        enabled(),
        (QStringList{QStringLiteral("Action_ReadMenu"), QStringLiteral("Action_ProgFromBuf"),
                     QStringLiteral("Action_ShowReport"), QStringLiteral("SaveBufferAction")}));
    // With the buffer emptied, write ready and an active selection enable writing and the
    // selective reads.
    main->buffer().filled = false;
    main->setWriteReady(true);
    main->setSelectionActive(true);
    main->updateActions();
    EXPECT_EQ(enabled(),
              (QStringList{QStringLiteral("Action_ReadMenu"), QStringLiteral("Action_WriteMeter"),
                           QStringLiteral("Action_SomeRead"), QStringLiteral("Action_QuickSome")}));
    // Menu items and buttons follow their actions.
    EXPECT_TRUE(item("Some_MeterMenu")->isEnabled());
    EXPECT_TRUE(button(*main, "ToolButton1")->isEnabled());
    // Disabled because the buffer is no longer filled.
    EXPECT_FALSE(item("SaveBufFileMenu")->isEnabled());
}

TEST_F(MainWindow, NoCommandStartsAnExchangeWhileOneRuns) {
    // No identifier is asked for: the read starts at once; its results are not shown.
    mStore.setValue(settingskeys::kConfig, u"IdentDlg", QStringLiteral("0"));
    mStore.setValue(settingskeys::kConfig, u"YesRep", QStringLiteral("0"));
    auto main = create(0);
    ASSERT_TRUE(main->start());
    // The exchange is given an options form built over the same store. Its sink is empty, so
    // applying options does nothing here.
    TConfigForm config(mStore, {});
    main->setConfigForm(&config);
    main->setWriteReady(true);
    main->setSelectionActive(true);
    // The recorder accepts the read and sends no events, so the exchange stays running while the
    // checks below run.
    main->exchange().selectiveRead({QStringLiteral("x"), QStringLiteral("TIME_()")});
    main->updateActions();
    const char *const exchangeCommands[] = {"Action_ReadMenu", "Action_WriteMeter",
                                            "Action_SomeRead", "Action_QuickSome"};
    for (const char *name : exchangeCommands)
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    for (const char *name :
         {"Info_MeterMenu", "Port_ConfigMenu", "AllRead_MeterMenu", "StandardRead_MeterMenu"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    EXPECT_FALSE(button(*main, "ReadMeterButton")->isEnabled());
    // The shortcut of a disabled action does nothing.
    EXPECT_FALSE(item("Some_MeterMenu")->isEnabled());

    // Delivering EvFinished by hand ends the exchange. After updateActions every exchange command
    // must be enabled again.
    HostEvent finished{EvFinished, 0, {}, {QStringLiteral("TIME_(12:00:00)")}, {}};
    main->session().hostEvent(finished);
    main->updateActions();
    for (const char *name : exchangeCommands)
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(item("Info_MeterMenu")->isEnabled());
    EXPECT_TRUE(item("StandardRead_MeterMenu")->isEnabled());
}

TEST_F(MainWindow, MenuBarCarriesGroupsShortcutsAndSeparators) {
    auto main = create(0);
    QStringList groups;
    // Each top-level menu carries a groupIndex property, listed here as name=index in menu bar
    // order.
    for (QAction *top : main->menuBar()->actions())
        groups.append(top->objectName() + QLatin1Char('=') +
                      top->property("groupIndex").toString());
    EXPECT_EQ(groups,
              (QStringList{"FileMenu=10", "ViewMenu=50", "MeterMenu=100", "ReportMenu=120",
                           "ConfigMenu=150", "AddMenu=200", "WindowsMenu=230", "HelpMenu=250"}));
    EXPECT_EQ(item("AllRead_MeterMenu")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(item("Write_MeterMenu")->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(item("Cascade_WindowsMenu")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QStringList file;
    for (QAction *a : mData->menu(QStringLiteral("FileMenu"))->actions())
        file.append(a->isSeparator() ? QStringLiteral("-") : a->objectName());
    // "-" stands for a separator, so both the order and the placement of separators are checked.
    EXPECT_EQ(file, (QStringList{"SaveBufFileMenu", "LoadBufFileMenu", "-", "UserFileMenu", "-",
                                 "ExitFileMenu"}));
    EXPECT_EQ(action("Action_ReadMenu")->statusTip(),
              QStringLiteral("Чтение всех параметров счетчика"));
}

TEST_F(MainWindow, MenuLettersWorkWithTheLatinLayoutToo) {
    auto main = create(0);
    main->show();
    // Alt and the key of "Ф" in the Latin layout opens "&Файл".
    QTest::keyClick(main.get(), Qt::Key_A, Qt::AltModifier);
    QMenu *file = mData->menu(QStringLiteral("FileMenu"));
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(main->menuBar()->activeAction(), file->menuAction());
    file->hide();

    // In an open menu, the key of an item's letter picks it.
    QMenu menu;
    QAction *wanted = menu.addAction(QStringLiteral("&все"));
    menu.addAction(QStringLiteral("&отчет"));
    int triggered = 0;
    QObject::connect(wanted, &QAction::triggered, [&] { ++triggered; });
    menu.popup(QPoint(0, 0));
    QTest::keyClick(&menu, Qt::Key_D, Qt::NoModifier); // "в" lies on D
    EXPECT_EQ(triggered, 1);
    menu.hide();
    // Maps a key to the Cyrillic letter at the same place in the Russian layout.
    EXPECT_EQ(LatinMnemonics::cyrillicOnKey(Qt::Key_A), u'ф');
    EXPECT_EQ(LatinMnemonics::cyrillicOnKey(Qt::Key_BracketLeft), u'х');
    // A key with no letter, such as F5, gives a null QChar.
    EXPECT_TRUE(LatinMnemonics::cyrillicOnKey(Qt::Key_F5).isNull());
}

TEST_F(MainWindow, BoxesComeInFrontOfTheProgramsStayOnTopWindows) {
    auto main = create(0);
    main->show();
    // A stay-on-top window of the program is open, so the error box must stay on top too or it
    // could appear behind it.
    QDialog inspector(main.get(), Qt::Dialog | Qt::WindowStaysOnTopHint);
    inspector.show();
    bool inFront = false;
    onModal([&](QWidget *box) {
        inFront = box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        static_cast<QDialog *>(box)->accept();
    });
    shellmessages::error(main.get(), QStringLiteral("ERR120\r\nНет ответа от устройства!"));
    EXPECT_TRUE(inFront);
    inspector.hide();
    // Without such a window a box is an ordinary one.
    onModal([&](QWidget *box) {
        inFront = box->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        static_cast<QDialog *>(box)->accept();
    });
    shellmessages::error(main.get(), QStringLiteral("x"));
    EXPECT_FALSE(inFront);
}

TEST_F(MainWindow, TheProgramsDialogsKeepTheirSizeTheSystemsFileDialogDoesNot) {
    auto main = create(0);
    main->show();
    QDialog dialog(main.get());
    dialog.resize(300, 120);
    dialog.show();
    // A program dialog is fixed at the size it had when shown: both its minimum and maximum become
    // 300x120.
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 120));
    EXPECT_EQ(dialog.maximumSize(), QSize(300, 120));
    dialog.hide();
    QFileDialog files(main.get());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    // The non-native file dialog must stay resizable.
    EXPECT_NE(files.minimumSize(), files.maximumSize());
    files.hide();
}

TEST_F(MainWindow, WithoutPluginsAddMenuAndAddToolBarStayHidden) {
    auto main = create(0);
    ASSERT_TRUE(main->start());
    main->show();
    // Activated, with events processed, so that toolbar visibility is settled before the checks.
    QApplication::setActiveWindow(main.get());
    QApplication::processEvents();
    EXPECT_FALSE(mData->menu(QStringLiteral("AddMenu"))->menuAction()->isVisible());
    EXPECT_FALSE(main->findChild<QToolBar *>(QStringLiteral("AddToolBar"))->isVisible());
    EXPECT_TRUE(main->findChild<QToolBar *>(QStringLiteral("HelpToolBar"))->isVisible());
}

TEST_F(MainWindow, HintLongPartGoesToPanelFive) {
    auto main = create(0);
    main->show();
    // Sent as a status tip event, as Qt does on hover. Panel five must show the long part of the
    // hint.
    QStatusTipEvent tip(action("Action_WriteMeter")->statusTip());
    QApplication::sendEvent(main.get(), &tip);
    EXPECT_EQ(main->statusPanel(5)->text(), QStringLiteral("Записать данные в устройство"));
}

TEST_F(MainWindow, DriverThatCannotBeCreatedEndsWithErr100) {
    mDriver->creates = false;
    auto main = create(0);
    QString error;
    answerMessage(&error);
    // start() fails and shows the ERR100 box, which answerMessage captures.
    EXPECT_FALSE(main->start());
    EXPECT_EQ(error, QStringLiteral("ERR100\r\nОшибка при инициализации порта!\r\nПрограмма будет "
                                    "закрыта!"));
    main.reset();
    // Even after the window is gone, only "create" is recorded: a port that was never created is
    // never destroyed.
    EXPECT_EQ(mDriver->calls, QStringList{QStringLiteral("create")});
}

// A damaged settings file found at start: the main window, already in use, says where it was
// kept, in a box that holds nothing up; the title bar shows its title whole.
TEST_F(MainWindow, ADamagedSettingsFileIsReportedWithoutHoldingUpTheStart) {
    QFile damaged(mSettingsDir.filePath(QStringLiteral("velkora.conf")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Writes 21 bytes that are not a readable settings file.
    damaged.write(QByteArray("[Velkora\\Options]\0\xFF\xFE", 21));
    damaged.close();
    // Drops problems left over from earlier tests, so the next take returns only this file's.
    SettingsStore::takeProblems();
    // check() must still succeed. The damaged file is expected to be kept under a
    // velkora.conf.damaged-* name, found below.
    ASSERT_TRUE(mStore.check(settingskeys::kVelkora));
    auto main = create(0);
    main->show();
    main->showSettingsProblems(SettingsStore::takeProblems());
    auto *box = main->findChild<QMessageBox *>(QStringLiteral("SettingsProblemBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    // The box must not be modal, so no modal widget may be active while it is shown.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Velkora"));
    const QStringList kept =
        QDir(mSettingsDir.path()).entryList({QStringLiteral("velkora.conf.damaged-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(box->text().contains(kept[0])) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(QStringLiteral("с настройками по умолчанию")));

    // Nothing wrong: no box.
    box->close();
    // Sends pending deferred deletes, so the closed box is gone before findChild looks for a new
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main->showSettingsProblems({});
    EXPECT_EQ(main->findChild<QMessageBox *>(QStringLiteral("SettingsProblemBox")), nullptr);
}

TEST_F(MainWindow, ErrorBoxesCarryTheShortProgramName) {
    auto main = create(0);
    QString title;
    onModal([&](QWidget *box) {
        title = box->windowTitle();
        static_cast<QDialog *>(box)->accept();
    });
    main->errorBox(QStringLiteral("ERR530\r\nФайл не найден!"));
    EXPECT_EQ(title, QStringLiteral("Velkora"));
}

TEST_F(MainWindow, ClosingClosesChildrenThenDestroysTheDriver) {
    auto main = create(0);
    ASSERT_TRUE(main->start());
    QPointer<QMdiSubWindow> child = main->clientArea()->addSubWindow(new QWidget);
    child->show();
    main->close();
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(mDriver->calls, (QStringList{QStringLiteral("create"), QStringLiteral("destroy")}));
    // Destroying the window afterwards must not destroy the driver a second time.
    main.reset();
    EXPECT_EQ(mDriver->calls.size(), 2);
}

TEST_F(MainWindow, ClosePreviousClosesOnlyThatKindWhenTheOptionIsOn) {
    auto main = create(0);
    QMdiArea *area = main->clientArea();
    area->addSubWindow(new TPreviewForm)->show();
    area->addSubWindow(new QWidget)->show();
    area->addSubWindow(new TPreviewForm)->show();
    // With the option off, nothing is closed.
    main->closePrevious(false, "TPreviewForm");
    EXPECT_EQ(area->subWindowList().size(), 3);
    // Closes every child whose widget class name matches, here both TPreviewForm windows.
    // TPreviewForm has Q_OBJECT, so its meta-object carries that name.
    main->closePrevious(true, "TPreviewForm");
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_STREQ(area->subWindowList()[0]->widget()->metaObject()->className(), "QWidget");
    main->closeAll();
    EXPECT_TRUE(area->subWindowList().isEmpty());
    // closeAll with no children left must do nothing.
    main->closeAll();
}

TEST_F(MainWindow, MinimiseAllMinimisesEveryChild) {
    auto main = create(0);
    main->show();
    for (int i = 0; i < 3; ++i)
        main->clientArea()->addSubWindow(new QWidget)->show();
    main->minimizeAll();
    for (QMdiSubWindow *child : main->clientArea()->subWindowList())
        EXPECT_TRUE(child->isMinimized());
}

TEST_F(MainWindow, BufferRoundTripInWindows1251WithTheOverwriteQuestion) {
    auto main = create(0);
    DataBuffer &buffer = main->buffer();
    buffer.meterType = QStringLiteral("kx410v6_3");
    buffer.lines = {QStringLiteral("ET0PE(12.5)"), QStringLiteral("NOTE(Счетчик №1)")};
    buffer.filled = buffer.modified = true;
    // The file already exists, so saveBuffer must ask before overwriting it.
    QFile existing(savePath("day.buf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    int dialogs = 0;
    QString question;
    // The file exists: No shows the dialog again, Yes writes.
    const QString path = savePath("day.buf");
    // The first dialog chooses the file, and its next arms No for the overwrite question. That
    // answer's next arms a second file dialog for the same path, which answers Yes, so two dialogs
    // and one question are recorded.
    chooseFile(path, &dialogs, [&] {
        answerMessage(&question, false,
                      [&] { chooseFile(path, &dialogs, [] { answerMessage(nullptr, true); }); });
    });
    main->saveBuffer();
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(question, QStringLiteral("Файл уже существует!\r\n") + savePath("day.buf") +
                            QStringLiteral("\r\nПереписать?"));
    EXPECT_FALSE(buffer.modified);
    QFile written(savePath("day.buf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file holds the meter type, then each line, each ending in CRLF, with the text in
    // Windows-1251 bytes.
    EXPECT_EQ(written.readAll(), QByteArray("kx410v6_3\r\nET0PE(12.5)\r\nNOTE(\xD1\xF7\xE5\xF2\xF7"
                                            "\xE8\xEA \xB9"
                                            "1)\r\n"));

    // The buffer is cleared, then loaded from the same file; the result must be filled and not
    // modified.
    buffer = DataBuffer{};
    chooseFile(savePath("day.buf"));
    main->loadBuffer();
    EXPECT_EQ(buffer.meterType, QStringLiteral("kx410v6_3"));
    EXPECT_EQ(buffer.lines.size(), 2);
    EXPECT_EQ(buffer.lines[1], QStringLiteral("NOTE(Счетчик №1)"));
    EXPECT_TRUE(buffer.filled);
    EXPECT_FALSE(buffer.modified);
}

TEST_F(MainWindow, LoadingOverAModifiedBufferAsksFirst) {
    auto main = create(0);
    DataBuffer &buffer = main->buffer();
    buffer.lines = {QStringLiteral("A(1)")};
    buffer.filled = buffer.modified = true;
    QString question;
    // Answering No must leave the lines and the modified flag as they were.
    answerMessage(&question, false);
    main->loadBuffer();
    EXPECT_EQ(question, QStringLiteral("Буфер содержит данные! При продолжении данные будут "
                                       "утеряны!\r\nПродолжить?"));
    EXPECT_EQ(buffer.lines, QStringList{QStringLiteral("A(1)")});
    EXPECT_TRUE(buffer.modified);
}

TEST_F(MainWindow, EmptyBufferFileIsRefusedAndLosesNothing) {
    auto main = create(0);
    // Lines are set, but the buffer is not marked modified, so no question is expected before the
    // file dialog.
    main->buffer().lines = {QStringLiteral("A(1)")};
    QFile empty(savePath("empty.buf"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QString error;
    chooseFile(savePath("empty.buf"), nullptr, [&] { answerMessage(&error); });
    main->loadBuffer();
    QApplication::processEvents();
    EXPECT_EQ(error, QStringLiteral("ERR520\r\nОшибочный формат данных!\r\n") +
                         savePath("empty.buf") +
                         QStringLiteral("\r\nВ файле нет ни одной строки данных счетчика!"));
    // The rejected file must not replace the lines already held.
    EXPECT_EQ(main->buffer().lines, QStringList{QStringLiteral("A(1)")});
}

TEST_F(MainWindow, HelpOpensTheHelpFileOrReportsErr530) {
    auto main = create(0);
    QString error;
    answerMessage(&error);
    main->showHelp();
    // Without help/velkora.html, the error names the missing file in brackets.
    EXPECT_TRUE(error.startsWith(QStringLiteral("ERR530\r\nФайл не найден! [")));
    ASSERT_TRUE(QDir(mHome.path()).mkpath(QStringLiteral("help")));
    QFile help(mHome.path() + QStringLiteral("/help/velkora.html"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body><h1 id=\"contents\">\xd0\xa1\xd0\xbe\xd0\xb4\xd0\xb5\xd1\x80\xd0\xb6"
               "\xd0\xb0\xd0\xbd\xd0\xb8\xd0\xb5</h1></body></html>");
    help.close();
    main->showHelp();
    // Once the file exists, the help is shown in a browser inside the main window, and its heading
    // must appear in the text.
    auto *browser = main->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->isVisible());
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Содержание")));
}

TEST_F(MainWindow, SelectionOfATypeWithoutSelectableParametersGivesErr510) {
    // The staged home's system modules, with a description folder of this test's own.
    ASSERT_TRUE(QDir(mHome.path()).mkpath(QStringLiteral("Config/Ini")));
    QFile description(mHome.path() + QStringLiteral("/Config/Ini/bare.ini"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write("[MAIN]\r\nNAME=bare\r\n");
    description.close();
    // Links the System folder of VELKORA_HOME into the temporary home so the system modules load,
    // while Config/Ini holds only bare.ini, which has a name and no parameters.
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("VELKORA_HOME") + QStringLiteral("/System"),
                            mHome.path() + QStringLiteral("/System")));
    auto main = create(0);
    QString error;
    onModal([&](QWidget *dialog) {
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("TypeCombo"));
        if (!types) {
            ADD_FAILURE() << "no identification dialog";
            static_cast<QDialog *>(dialog)->reject();
            return;
        }
        // Only the one description may be offered as a type.
        ASSERT_EQ(types->count(), 1);
        types->setCurrentIndex(0);
        answerMessage(&error);
        dialog->findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
    });
    main->selectParameters();
    // Lets the ERR510 box, raised after OK, be shown and answered before the check.
    QApplication::processEvents();
    EXPECT_EQ(error, QStringLiteral("ERR510\r\nОтсутствуют необходимые данные!\r\nВозможно "
                                    "данный режим не поддерживается счетчиком!"));
}

} // namespace

#include "mainform_test.moc"

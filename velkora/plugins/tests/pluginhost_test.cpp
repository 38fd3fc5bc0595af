/*
 * Tests the plug-in host end to end. PluginHostTest starts a full main window over a temporary
 * home whose Plugin folder holds test libraries in several forms, a text file and a link to a
 * library elsewhere. The tests then drive menus, buttons and host callbacks and read the lines the
 * plug-ins append to a log file. A recording driver stands in for the port, so exchanges are never
 * sent. PluginChecks loads a folder of its own through a bare PluginHost to check refusals, and a
 * death test checks PluginCallGuard's exit code.
 */
#include "meterlink/meterlink.h"
#include "plugins/contract/pluginexports.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/plugins/pluginprobe.h"
#include "velkora/plugins/tkxcontrols.h"
#include "velkora/plugins/tpluginsmodule.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The driver's exports as far as the plug-ins' exchanges reach them: recorded, never sent.
class PluginDriver : public ExchangeDriver {
public:
    // Opening the port always succeeds, so sessions can start exchanges with no device attached.
    bool portCreate() override { return true; }
    void portDestroy() override {}
    // A plain read with no address is recorded as "readout " with a trailing space, which is what
    // ExchangeResultsGoToThePluginThatStartedIt expects.
    bool sendAutoDataReadOut(const QByteArray &address, bool) override {
        calls.append(QStringLiteral("readout ") + QString::fromLatin1(address));
        return true;
    }
    bool sendAutoProgDcu(const QStringList &lines, bool) override {
        calls.append(QStringLiteral("collector ") + lines.join(u','));
        return true;
    }
    // The 0 returned here is what the test expects Int_SendModemCommand to pass through.
    int sendModemCommand(const QByteArray &text, quint8 mode, qint32 value) override {
        calls.append(
            QStringLiteral("modem %1 %2 %3").arg(QString::fromLatin1(text)).arg(mode).arg(value));
        return 0;
    }
    QStringList calls;
};

// Every message box the host shows is answered with OK and its text kept.
class MessageCatcher : public QObject {
public:
    // A modal box runs its own event loop and would block the test. The timer fires inside that
    // loop every 5 ms, records the box's text and closes it with OK.
    MessageCatcher() {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->done(QMessageBox::Ok);
            }
        });
        mTimer.start(5);
    }
    QStringList texts;

private:
    QTimer mTimer;
};

// Enabled in itself (the main control bar around it is disabled while no port is open).
bool enabled(QWidget *widget) {
    // isEnabled() would also report false because a parent is disabled. WA_ForceDisabled is set
    // only when setEnabled(false) is called on the widget itself.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// Each caller checks the result against null before calling through it.
template <typename Fn> Fn callback(const char *name) {
    return hostCallback<Fn>(name);
}

class PluginHostTest : public ::testing::Test {
protected:
    // The environment is built before TMainForm starts, because plug-ins are loaded and probed
    // during start(). Forms a and b are meant to be accepted; nomenu, crash, notalib and outside
    // are meant to be refused and named.
    void SetUp() override {
        const QString plugins = mHome.path() + QStringLiteral("/Plugin");
        QDir().mkpath(plugins);
        QDir().mkpath(mHome.path() + QStringLiteral("/Config/Ini"));
        for (const char *form : {"a", "b", "nomenu", "crash"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(TESTPLUGIN_DIR "/%1.so").arg(QLatin1String(form)),
                            plugins + QStringLiteral("/%1.so").arg(QLatin1String(form))));
        QFile text(plugins + QStringLiteral("/notalib.so"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        text.close();
        // A link may not bring a library from elsewhere into the program.
        ASSERT_TRUE(QFile::link(QStringLiteral(TESTPLUGIN_DIR "/a.so"),
                                plugins + QStringLiteral("/outside.so")));
        // BufferCallbacks relies on this: the type "testtype" names IDPAS as its identifier
        // address.
        QFile ini(mHome.path() + QStringLiteral("/Config/Ini/testtype.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[DATA]\r\nIDEN=IDPAS\r\n");
        ini.close();
        // This must be set before start(), or the plug-ins' notes during loading go to no file.
        qputenv("TESTPLUGIN_LOG", mLog.toLocal8Bit());
        mData = std::make_unique<TDataMain>();
        mMain = std::make_unique<TMainForm>(
            mData.get(), ShellSetup{mHome.path(), 0, SettingsStore(mSettings.path()), mDriver});
        ASSERT_TRUE(mMain->start());
    }
    // close() runs first so that plug-ins are unloaded by the window's own close path, as
    // UnloadsLastFirstAtClose checks. Only then is the window destroyed.
    void TearDown() override {
        if (mMain)
            mMain->close();
        mMain.reset();
    }

    // After close() the window's plugins() is null (see UnloadsLastFirstAtClose), so this must not
    // be used after closing.
    PluginHost &host() { return *mMain->plugins(); }
    // The library handle is what the host callbacks take as the calling module.
    void *handleOf(int i) { return host().plugins()[std::size_t(i)]->handle(); }
    QStringList log() const {
        QFile file(mLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // A log file that does not exist yet gives an empty list, not a failure.
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QMenu *menu(const char *name) const { return mData->menu(QString::fromLatin1(name)); }
    // Separators are included, so positions follow the order in which the plug-in described its
    // buttons.
    QList<TKXToolButton *> buttonsOf(int i) {
        QList<TKXToolButton *> out;
        for (const auto &b : host().plugins()[std::size_t(i)]->buttons)
            out.append(static_cast<TKXToolButton *>(b.data()));
        return out;
    }

    // Declared first, so it is already answering boxes when start() reports the skipped plug-ins,
    // and it is destroyed last.
    MessageCatcher mMessages;
    QTemporaryDir mHome;
    QTemporaryDir mSettings;
    // mSettings is declared before this member, so its path exists when this initialiser runs.
    QString mLog = mSettings.path() + QStringLiteral("/plugins.log");
    std::shared_ptr<PluginDriver> mDriver = std::make_shared<PluginDriver>();
    std::unique_ptr<TDataMain> mData;
    std::unique_ptr<TMainForm> mMain;
};

} // namespace

// All four refusals come in one ERR710 message, so exactly one text is caught while starting. Each
// refusal is named by file with its reason.
TEST_F(PluginHostTest, AcceptsWellFormedPluginsAndNamesTheSkippedOnes) {
    ASSERT_EQ(host().plugins().size(), 2u);
    EXPECT_EQ(host().plugins()[0]->info.Description, QByteArray("Test a"));
    EXPECT_EQ(host().plugins()[1]->info.Description, QByteArray("Test b"));
    ASSERT_EQ(mMessages.texts.size(), 1);
    const QString skipped = mMessages.texts[0];
    EXPECT_TRUE(skipped.startsWith(QStringLiteral("ERR710\r\n")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("nomenu.so: нет функции SetMenu")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("crash.so: аварийное завершение при загрузке")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("notalib.so: не загружается")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("outside.so: файл вне папки Plugin")));
    const QList<PluginAboutRow> rows = host().aboutRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].file, QStringLiteral("a.so"));
}

// Form a returns 3 at index 0, so the host asks up to index 3, which the plug-in refuses, leaving
// two sub-items. ShortKey 'T' becomes Ctrl+Alt+T, and the status tip is the hint after '|'.
// ButtonNumber keeps the SetMenu index 1. "Missing" has Enabled 0, so it is disabled and has no
// shortcut.
TEST_F(PluginHostTest, MenusLandByGroupIndex) {
    const QList<QAction *> add = menu("AddMenu")->actions();
    ASSERT_EQ(add.size(), 1);
    auto *item = qobject_cast<TKXMenuItem *>(add[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Test A"));
    ASSERT_NE(item->menu(), nullptr);
    const QList<QAction *> sub = item->menu()->actions();
    ASSERT_EQ(sub.size(), 2); // the refused third sub-item is skipped
    EXPECT_EQ(sub[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    EXPECT_EQ(sub[0]->statusTip(), QStringLiteral("Long hint"));
    EXPECT_EQ(sub[0]->property("ButtonNumber").toInt(), 1);
    EXPECT_FALSE(sub[1]->isEnabled());
    EXPECT_EQ(sub[1]->shortcut(), QKeySequence());
    // Group 180: a menu of its own between "&Настройка" (150) and "&Дополнительно" (200).
    QStringList tops;
    for (QAction *top : mData->mainMenu()->actions())
        tops.append(top->text());
    // Checks only the neighbours, so other top menus may be added elsewhere without breaking this
    // test.
    const qsizetype b = tops.indexOf(QStringLiteral("Test B"));
    ASSERT_GE(b, 0);
    EXPECT_EQ(tops.value(b - 1), QStringLiteral("&Настройка"));
    EXPECT_EQ(tops.value(b + 1), QStringLiteral("&Дополнительно"));
}

// Form a's index 1 has an empty ProcName and becomes the 9-pixel separator. Form b sets newBar,
// which puts its only button on a bar of its own.
TEST_F(PluginHostTest, ButtonsSeparatorsAndTheirOwnBar) {
    const QList<TKXToolButton *> a = buttonsOf(0);
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[1]->width(), 9);
    EXPECT_EQ(a[2]->mButtonNumber, 2);
    auto *addBar = mMain->findChild<QToolBar *>(QStringLiteral("AddToolBar"));
    EXPECT_EQ(a[0]->parentWidget(), addBar);
    const QList<TKXToolButton *> b = buttonsOf(1);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0]->parentWidget()->objectName(), QStringLiteral("bToolBar"));
    // isVisible() needs the window shown and its events processed.
    mMain->show();
    QApplication::setActiveWindow(mMain.get());
    QApplication::processEvents();
    EXPECT_TRUE(menu("AddMenu")->menuAction()->isVisible());
    EXPECT_TRUE(addBar->isVisible());
}

// The expected log lines come from a's First, b's ModuleShow (given an empty text and 0, hence two
// spaces) and b's Second. "Missing" is enabled by hand to reach an export the library lacks. It
// yields ERR160, which is texts[1] because texts[0] is the start-up message.
TEST_F(PluginHostTest, ClicksCallTheNamedExports) {
    menu("AddMenu")->actions()[0]->menu()->actions()[0]->trigger();
    buttonsOf(1)[0]->click();
    QAction *bItem = nullptr;
    for (QAction *top : mData->mainMenu()->actions())
        if (top->text() == QStringLiteral("Test B"))
            bItem = top->menu()->actions().value(0);
    ASSERT_NE(bItem, nullptr);
    bItem->trigger();
    EXPECT_EQ(log(), (QStringList{"a:first", "b:show  0", "b:second"}));
    QAction *missing = menu("AddMenu")->actions()[0]->menu()->actions()[1];
    missing->setEnabled(true);
    missing->trigger();
    EXPECT_EQ(mMessages.texts.value(1), QStringLiteral("ERR160\r\nОшибка адресной строки!"));
    EXPECT_EQ(host().lastProcName(), QStringLiteral("NotExported"));
}

// As the checks show, the first string sets menu items and the second sets buttons, by position.
// '1' enables, '0' disables, and positions past a string's end are disabled. A handle that belongs
// to no plug-in changes nothing.
TEST_F(PluginHostTest, EdMenuButtonEnablesByPosition) {
    const auto ed = callback<TEDMenuButton>("EDMenuButton");
    ASSERT_NE(ed, nullptr);
    ed(handleOf(0), "01", "10");
    const QList<TKXToolButton *> a = buttonsOf(0);
    EXPECT_TRUE(enabled(a[0]));
    EXPECT_FALSE(enabled(a[1]));
    EXPECT_FALSE(enabled(a[2]));
    const auto &items = host().plugins()[0]->menuItems;
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_FALSE(items[2]->isEnabled()); // past the end of the flags
    int unknown = 0;
    ed(&unknown, "", "");
    EXPECT_TRUE(enabled(a[0]));
}

// The callbacks answer -1 for success and 0 for refusal. An empty buffer leaves the caller's list
// as it was. Once filled, a given list receives a copy, while a null pointer is pointed at the
// buffer itself.
TEST_F(PluginHostTest, BufferCallbacks) {
    const auto load = callback<TInt_LoadBuffer>("Int_LoadBuffer");
    const auto ident = callback<TInt_TypeIdent>("Int_TypeIdent");
    ASSERT_TRUE(load && ident);
    QStringList mine{QStringLiteral("kept")};
    QStringList *list = &mine;
    EXPECT_EQ(load(handleOf(0), list), 0);
    EXPECT_EQ(mine, QStringList{QStringLiteral("kept")});
    DataBuffer &buffer = mMain->buffer();
    buffer.lines = {QStringLiteral("SNUMB(1)"), QStringLiteral("IDPAS(4711)")};
    buffer.meterType = QStringLiteral("testtype");
    buffer.filled = true;
    EXPECT_EQ(load(handleOf(0), list), -1);
    EXPECT_EQ(mine, buffer.lines);
    QStringList *shared = nullptr;
    EXPECT_EQ(load(handleOf(0), shared), -1);
    EXPECT_EQ(shared, &buffer.lines);
    QByteArray type;
    QByteArray id;
    EXPECT_EQ(ident(type, id), -1);
    EXPECT_EQ(type, QByteArray("testtype"));
    EXPECT_EQ(id, QByteArray("4711"));
    QByteArray base("x");
    callback<TInt_BDName>("Int_BDName")(base);
    EXPECT_TRUE(base.isEmpty()); // SelectBase is on by default
}

// While a's read runs, b's read and collector requests are refused, and the driver still has only
// one call. The finished exchange goes to a, the caller, with "\r\n" shown as "||". The program's
// buffer stays unfilled. Once the exchange is over, b's collector request goes through.
TEST_F(PluginHostTest, ExchangeResultsGoToThePluginThatStartedIt) {
    const auto read = callback<TInt_ReadDevice>("Int_ReadDevice");
    const auto program = callback<TInt_AutoProgDCU>("Int_AutoProgDCU");
    ASSERT_TRUE(read && program);
    EXPECT_EQ(read(handleOf(0), 0), -1);
    EXPECT_EQ(mDriver->calls, QStringList{QStringLiteral("readout ")});
    EXPECT_TRUE(mMain->session().isBusy());
    // No second exchange while one runs.
    EXPECT_EQ(read(handleOf(1), 0), 0);
    const QStringList block{QStringLiteral("NUMBER(1)")};
    program(handleOf(1), &block, -1);
    EXPECT_EQ(mDriver->calls.size(), 1);
    EXPECT_TRUE(mMessages.texts.last().startsWith(QStringLiteral("ERR710\r\n")));

    const QStringList lines{QStringLiteral("NUMBER(1)")};
    HostEvent end{EvFinished, 0, "NUMBER(1)\r\n", lines, {}};
    mMain->session().hostEvent(end);
    EXPECT_EQ(log(), QStringList{QStringLiteral("a:data NUMBER(1)|| failures 0")});
    EXPECT_FALSE(mMain->buffer().filled); // the plug-in's data is not the program's buffer
    HostEvent modem{EvModemAnswer, 0, "OK", {}, {}};
    mMain->session().hostEvent(modem);
    EXPECT_EQ(log().value(1), QStringLiteral("a:modem OK"));

    program(handleOf(1), &block, -1);
    EXPECT_EQ(mDriver->calls.value(1), QStringLiteral("collector NUMBER(1)"));
    EXPECT_EQ(callback<TInt_SendModemCommand>("Int_SendModemCommand")("ATZ", 2, 7), 0);
    EXPECT_EQ(mDriver->calls.value(2), QStringLiteral("modem ATZ 2 7"));
}

// Range 0–10, step 2, position 3; one step gives 5, and hide 1 hides the bar.
TEST_F(PluginHostTest, ProgressBar) {
    callback<TInt_SetProgress>("Int_SetProgress")(0, 10, 2, 3);
    QProgressBar *bar = mMain->progressBar();
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 3);
    EXPECT_FALSE(bar->isHidden());
    callback<TInt_StepProgress>("Int_StepProgress")(0);
    EXPECT_EQ(bar->value(), 5);
    callback<TInt_StepProgress>("Int_StepProgress")(1);
    EXPECT_TRUE(bar->isHidden());
}

// Plug-ins are unloaded in the reverse of their load order, and the host is gone afterwards.
TEST_F(PluginHostTest, UnloadsLastFirstAtClose) {
    mMain->close();
    EXPECT_EQ(log(), (QStringList{"b:destroyed", "a:destroyed"}));
    EXPECT_EQ(mMain->plugins(), nullptr);
}

namespace {

// A Plugin folder of its own for the libraries that must never reach the program.
class PluginChecks : public ::testing::Test {
protected:
    // The folder is limited to its owner so that a permissive umask cannot make every file fail
    // the write-permission check.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return mHome.path() + QStringLiteral("/Plugin"); }
    void copy(const char *form, const char *as) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESTPLUGIN_DIR "/%1.so").arg(QLatin1String(form)),
                                folder() + QStringLiteral("/%1.so").arg(QLatin1String(as))));
    }
    // Loads the folder as the program does; the ERR710 texts it gives.
    QStringList loadAll(int probeTimeoutMs = kPluginProbeTimeoutMs) {
        // The host gets only the hooks that loading needs, and errors are collected instead of
        // shown. unloadAll() runs before return because the host and the frame are locals.
        // Accepted file names are appended to `loaded`, so callers clear it between runs.
        QMainWindow frame;
        QMenu addMenu;
        QToolBar bar;
        QStringList errors;
        PluginHostFrame hooks;
        hooks.home = mHome.path();
        hooks.frame = &frame;
        hooks.addMenu = &addMenu;
        hooks.addToolBar = &bar;
        hooks.errorBox = [&](const QString &text) { errors.append(text); };
        PluginHost host(hooks);
        host.setProbeTimeout(probeTimeoutMs);
        host.loadAll();
        for (const auto &plugin : host.plugins())
            loaded.append(QFileInfo(plugin->fileName()).fileName());
        host.unloadAll();
        return errors;
    }
    QTemporaryDir mHome;
    QStringList loaded;
};

} // namespace

// A library that hangs or ends the process while it initialises is named and skipped, and the
// program goes on with the others.
TEST_F(PluginChecks, HangingAndExitingLibrariesAreNamedAndSkipped) {
    copy("a", "a");
    copy("hangs", "hangs");
    copy("exits", "exits");
    // A 3-second limit keeps the hanging library from holding the test for the default 10 seconds.
    // Both refusals arrive in one message.
    const QStringList errors = loadAll(3000);
    EXPECT_EQ(loaded, QStringList{QStringLiteral("a.so")});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("hangs.so: не ответил при загрузке")))
        << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("exits.so: завершает программу при загрузке")))
        << errors[0].toStdString();
}

TEST_F(PluginChecks, FilesOthersMayChangeAreRefused) {
    copy("a", "a");
    copy("b", "b");
    QFile::setPermissions(folder() + QStringLiteral("/b.so"),
                          QFile::permissions(folder() + QStringLiteral("/b.so")) |
                              QFile::WriteOther | QFile::WriteGroup);
    // Group and other write on b.so alone refuses only b.so.
    QStringList errors = loadAll();
    EXPECT_EQ(loaded, QStringList{QStringLiteral("a.so")});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("b.so: файл: запись разрешена")))
        << errors[0].toStdString();

    // A folder everyone may write to: nothing of it is loaded.
    loaded.clear();
    // Once others may write to the folder, every file in it is refused, with the folder given as
    // the reason.
    QFile::setPermissions(folder(), QFile::permissions(folder()) | QFile::WriteOther);
    errors = loadAll();
    EXPECT_TRUE(loaded.isEmpty());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("a.so: папка Plugin: запись разрешена")))
        << errors[0].toStdString();
}

// Should a library still end the process once it is loaded into the program, the program says
// which and does not end as if all were well.
TEST(PluginCallGuardDeath, ExitInsideAPluginIsNamedAndNotSuccess) {
    // The threadsafe style runs the test binary again in the child rather than forking a process
    // that already has threads. Without the guard, exit(0) would end the child with success.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const PluginCallGuard guard(QStringLiteral("/home/x/Plugin/bad.so"));
            std::exit(0);
        },
        testing::ExitedWithCode(70), "bad.so");
}

// The program's main window with its exchange against the virtual meter on a pseudo-terminal:
// this program is the driver's host through the program's own host exports, as Velkora is.
#include "common/settingskeys.h"
#include "meterlink/meterlink.h"
#include "metersim/virtualmeter.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/options/serialports.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include "velkora/selection/tparamlistform.h"
#include "velkora/selection/tsomeform.h"

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

TEST(ProgramExchange, F5ReadsTheMeterIntoTheBufferAndOpensItsReport) {
    QTemporaryDir settings;
    qputenv("VELKORA_SETTINGS", settings.path().toLocal8Bit());
    SettingsStore store(settings.path());
    for (const char16_t *name : {u"IdentDlg", u"AskRep"})
        store.setValue(settingskeys::kConfig, QStringView(name), QStringLiteral("0"));
    store.setValue(settingskeys::kConfig, u"Monitor", QStringLiteral("1"));

    VirtualMeter meter(VirtualMeterOptions{});
    const QString device = meter.start();
    ASSERT_FALSE(device.isEmpty()) << meter.error().toStdString();
    ASSERT_TRUE(PortSettings::saveDevice(store, device));

    TDataMain data;
    TMainForm main(&data, ShellSetup{qEnvironmentVariable("VELKORA_HOME"), 0, store,
                                     std::make_shared<ExchangeDriver>()});
    ASSERT_TRUE(main.start());
    TConfigForm config(store, OptionsSink{}, &main);
    main.setConfigForm(&config);
    main.exchange().createPortConfig({});
    main.show();

    QSignalSpy ended(&main.exchange(), &ExchangeWindows::exchangeEnded);
    data.item(QStringLiteral("AllRead_MeterMenu"))->trigger();
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(main.buffer().meterType, QStringLiteral("kx410v6_3"));
    EXPECT_GT(main.buffer().lines.size(), 50);
    EXPECT_EQ(main.buffer().lines.value(0), QStringLiteral("IDPAS(41000123)"));
    EXPECT_TRUE(main.buffer().filled);
    // Below the line naming the read, the sign-on and the meter's answer.
    EXPECT_TRUE(main.exchange().monitor()->text().contains(QStringLiteral("\n>/?!\n")));
    EXPECT_TRUE(main.exchange().monitor()->text().contains(QStringLiteral("<ETX>")));
    EXPECT_TRUE(data.item(QStringLiteral("Monitor_ViewMenu"))->isChecked());

    // The report of the data buffer follows through the main window's message.
    QTRY_VERIFY_WITH_TIMEOUT(!main.clientArea()->subWindowList().isEmpty(), 20000);
    QWidget *report = main.clientArea()->subWindowList().constFirst()->widget();
    EXPECT_STREQ(report->metaObject()->className(), "TPreviewForm");
    main.close();
    meter.stop();
}

TEST(ProgramExchange, F6ReadsTheSelectionOfTheActiveSelectionWindowIntoAParameterList) {
    QTemporaryDir settings;
    qputenv("VELKORA_SETTINGS", settings.path().toLocal8Bit());
    SettingsStore store(settings.path());
    for (const char16_t *name : {u"IdentDlg", u"AskRep"})
        store.setValue(settingskeys::kConfig, QStringView(name), QStringLiteral("0"));
    VirtualMeter meter(VirtualMeterOptions{});
    const QString device = meter.start();
    ASSERT_FALSE(device.isEmpty()) << meter.error().toStdString();
    ASSERT_TRUE(PortSettings::saveDevice(store, device));

    TDataMain data;
    const QString home = qEnvironmentVariable("VELKORA_HOME");
    TMainForm main(&data, ShellSetup{home, 0, store, std::make_shared<ExchangeDriver>()});
    ASSERT_TRUE(main.start());
    TConfigForm config(store, OptionsSink{}, &main);
    main.setConfigForm(&config);
    main.exchange().createPortConfig({});
    main.show();

    // The selection window of kx410v6_3 with its first row and the voltages (three values in one
    // answer) checked.
    auto *form = new TSomeForm(home, QStringLiteral("kx410v6_3"), {});
    main.clientArea()->addSubWindow(form)->show();
    main.clientArea()->setActiveSubWindow(main.clientArea()->subWindowList().constFirst());
    const QList<QCheckBox *> rows = form->findChildren<QCheckBox *>();
    rows.at(0)->click();
    rows.at(17)->click();
    ASSERT_EQ(form->selectedParameters().value(2), QStringLiteral("VOLTA()"));
    main.updateActions();
    ASSERT_TRUE(data.item(QStringLiteral("Some_MeterMenu"))->isEnabled());

    const auto readInto = [&](QAction *command) {
        QSignalSpy ended(&main.exchange(), &ExchangeWindows::exchangeEnded);
        command->trigger();
        EXPECT_TRUE(ended.wait(20000));
        auto *list = qobject_cast<TParamListForm *>(
            main.clientArea()->activeSubWindow() ? main.clientArea()->activeSubWindow()->widget()
                                                 : nullptr);
        return list ? list->editor()->toPlainText() : QString();
    };
    const QString inSession = readInto(data.item(QStringLiteral("Some_MeterMenu")));
    EXPECT_TRUE(inSession.contains(QStringLiteral("41000123"))) << inSession.toStdString();
    EXPECT_TRUE(inSession.contains(QStringLiteral("\t\t\t219.80"))) << inSession.toStdString();

    // From the list of its answers the same selection is read again outside a session, and its
    // answers are shown alike, each voltage on a line of its own.
    main.updateActions();
    ASSERT_TRUE(data.action(QStringLiteral("Action_QuickSome"))->isEnabled());
    EXPECT_EQ(readInto(data.action(QStringLiteral("Action_QuickSome"))), inSession);
    main.close();
    meter.stop();
}

} // namespace

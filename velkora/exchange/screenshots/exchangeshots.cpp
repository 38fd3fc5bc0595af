// Pictures of the exchange's windows in the program's own main window, after real exchanges with
// the virtual meter on a pseudo-terminal: the main window with the monitor after a full read, the
// control window during it, the monitor's pop-up menu and detail window, the port settings, the
// programming result and the information window.
//   velkora-exchange-screenshots HOME OUTPUT_FOLDER
#include "common/settingskeys.h"
#include "metersim/virtualmeter.h"
#include "velkora/exchange/mainexchange.h"
#include "velkora/exchange/portsettings.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/exchange/tprogrepform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QString gOut;

void save(const QPixmap &pixmap, const char *name) {
    const QString path =
        gOut + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    pixmap.save(path);
    std::printf("%s\n", qPrintable(path));
}

// The options of the pictures: the monitor opens with every exchange, no identifier is asked and
// no question comes after the read.
void storeOptions(SettingsStore &store) {
    for (const auto &[name, value] :
         {std::pair{u"Monitor", u"1"}, std::pair{u"IdentDlg", u"0"}, std::pair{u"AskRep", u"0"}})
        store.setValue(settingskeys::kConfig, name, QString::fromUtf16(value));
}

bool waitForEnd(MainExchange &exchange, const std::function<void()> &start) {
    QSignalSpy ended(&exchange, &MainExchange::exchangeEnded);
    start();
    return !ended.isEmpty() || ended.wait(20000);
}

// Modal windows of the exchange are photographed instead of run; `then` may act on them first.
void photographDialogs(MainExchange &exchange, const char *name,
                       std::function<void(QDialog &)> then = {}) {
    exchange.setDialogRunner([name, then](QDialog &dialog) {
        dialog.show();
        QTest::qWait(200);
        save(dialog.grab(), name);
        if (then)
            then(dialog);
        dialog.hide();
        return int(QDialog::Accepted);
    });
}

void shootMonitorMenu(TMainForm &main, TMonitorPanel &monitor) {
    QPlainTextEdit *text = monitor.textView();
    QTextCursor cursor(text->document());
    cursor.setPosition(0);
    cursor.setPosition(30, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    QMenu *menu = monitor.popupMenu();
    menu->popup(text->viewport()->mapToGlobal(QPoint(40, 60)));
    QTest::qWait(300);
    const QRect around = main.frameGeometry().united(menu->geometry());
    save(main.screen()->grabWindow(0).copy(around), "monitor-menu");
    menu->hide();
    QTest::qWait(100);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkora-exchange-screenshots HOME OUTPUT_FOLDER\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    gOut = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(gOut);
    QTemporaryDir settings;
    qputenv("VELKORA_SETTINGS", settings.path().toLocal8Bit());
    SettingsStore store(settings.path());
    storeOptions(store);

    VirtualMeter meter(VirtualMeterOptions{});
    const QString device = meter.start();
    if (device.isEmpty()) {
        std::fprintf(stderr, "no virtual meter: %s\n", qPrintable(meter.error()));
        return 1;
    }
    PortSettings::saveDevice(store, device);

    TDataMain data;
    TMainForm main(&data, ShellSetup{home, 0, store, DriverApi::meterlink()});
    if (!main.start())
        return 1;
    OptionsSink sink;
    sink.setStatusText = [&main](int panel, const QString &text) {
        main.setStatusText(panel, text);
    };
    TConfigForm config(store, sink, &main);
    main.setConfigForm(&config);
    MainExchange &exchange = main.exchange();
    exchange.createPortConfig(MainExchange::systemPorts());
    main.resize(1000, 680);
    main.show();
    QTest::qWait(300);

    if (!waitForEnd(exchange, [&] {
            exchange.readMeter();
            QTest::qWait(30);
            if (TControlForm *control = exchange.controlForm())
                save(control->grab(), "inspector");
        }))
        std::fprintf(stderr, "the full read did not end\n");
    QTest::qWait(300);
    save(main.grab(), "main-after-read");
    save(exchange.monitor()->grab(), "monitor");
    shootMonitorMenu(main, *exchange.monitor());
    exchange.showMonitorDetail(exchange.monitor()->bytes().left(40));
    QTest::qWait(300);
    save(main.grab(), "monitor-detail");

    TPortConfigForm *port = exchange.portConfigForm();
    port->show();
    QTest::qWait(200);
    save(port->grab(), "port-settings");
    port->hide();

    photographDialogs(exchange, "programming-result", [](QDialog &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("OpenListBtn"))->click();
        QTest::qWait(200);
        save(dialog.grab(), "programming-details");
    });
    const QStringList requests = {QStringLiteral("TRSUM(02)"),   QStringLiteral("MOSUM(04)"),
                                  QStringLiteral("MOWIN(11)"),   QStringLiteral("SNUMB(1)"),
                                  QStringLiteral("CONDI(06)"),   QStringLiteral("TAVER(15)"),
                                  QStringLiteral("FCCUR(50)"),   QStringLiteral("MODEL(4)"),
                                  QStringLiteral("FCVOL(0002)"), QStringLiteral("CPU_A(2048)")};
    waitForEnd(exchange, [&] { exchange.program(requests); });

    photographDialogs(exchange, "information");
    waitForEnd(exchange, [&] { exchange.information(); });

    main.close();
    meter.stop();
    return 0;
}

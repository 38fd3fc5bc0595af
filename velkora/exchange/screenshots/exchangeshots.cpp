// Pictures of the exchange's windows in the program's own main window, after real exchanges with
// the virtual meter on a pseudo-terminal: the main window with the monitor after a full read, the
// control window during it, the monitor's pop-up menu and detail window, the port settings, the
// programming result and the information window.
//   velkora-exchange-screenshots HOME OUTPUT_FOLDER
#include "shotsession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/exchange/tprogrepform.h"
#include "velkora/selection/tsomeform.h"
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

QString gOut;

void save(const QPixmap &pixmap, const char *name) {
    const QString path =
        gOut + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    pixmap.save(path);
    std::printf("%s\n", qPrintable(path));
}

bool waitForEnd(ExchangeWindows &exchange, const std::function<void()> &start) {
    QSignalSpy ended(&exchange, &ExchangeWindows::exchangeEnded);
    start();
    return !ended.isEmpty() || ended.wait(20000);
}

// Modal windows of the exchange are photographed instead of run; `then` may act on them first.
void photographDialogs(ExchangeWindows &exchange, const char *name,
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
    // The monitor opens with every exchange, no identifier is asked and no question comes after
    // the read.
    ShotSession session(argc, argv, "velkora-exchange-screenshots HOME OUTPUT_FOLDER",
                        {{u"Monitor", u"1"}, {u"IdentDlg", u"0"}, {u"AskRep", u"0"}},
                        QSize(1000, 680));
    if (!session.ok())
        return argc == 3 ? 1 : 2;
    gOut = session.outFolder();
    TMainForm &main = session.main();
    ExchangeWindows &exchange = main.exchange();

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
    const QStringList requests = {QStringLiteral("TRSUM(01)"),   QStringLiteral("MOSUM(04)"),
                                  QStringLiteral("MOWIN(11)"),   QStringLiteral("SNUMB(1)"),
                                  QStringLiteral("CONDI(06)"),   QStringLiteral("TAVER(15)"),
                                  QStringLiteral("FCCUR(50)"),   QStringLiteral("MODEL(4)"),
                                  QStringLiteral("FCVOL(0002)"), QStringLiteral("CPU_A(2048)")};
    waitForEnd(exchange, [&] { exchange.program(requests); });

    photographDialogs(exchange, "information");
    waitForEnd(exchange, [&] { exchange.information(); });

    // F6: the selection window of the type with its first rows checked, then its answers in the
    // parameter list window.
    main.closeAll();
    auto *selection = new TSomeForm(main.home(), QStringLiteral("kx410v6_3"), {});
    main.clientArea()->addSubWindow(selection)->show();
    main.clientArea()->setActiveSubWindow(main.clientArea()->subWindowList().constLast());
    const QList<QCheckBox *> boxes = selection->findChildren<QCheckBox *>();
    for (int row : {0, 1, 2, 5, 6})
        if (row < boxes.size())
            boxes[row]->click();
    QTest::qWait(300);
    save(main.grab(), "selection-window");
    // The full read above was not saved: F6 asks before it replaces it, and the picture goes on
    // with "Да".
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::Yes);
    });
    answerer.start(50);
    waitForEnd(exchange, [&] { exchange.readSelection(); });
    answerer.stop();
    QTest::qWait(500);
    save(main.grab(), "parameter-list-after-f6");
    return 0;
}

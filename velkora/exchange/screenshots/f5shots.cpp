// A full read (F5) of the virtual meter as a user sees it, on the program's own main window
// maximised on the virtual display, each picture the whole screen (ImageMagick's
// `import -window root`, so the window manager's frames show): the progress mid-read, the report
// at page width ("1 из 9"), the Russian save dialog, the monitor after the read with the
// meter's Windows-1251 text and control bytes by name, a second read cancelled mid-way, a quick
// read of multi-value answers, the port settings opened again after "Отмена", then the
// meter-type choice of "&новые данные" and the message about a damaged settings file.
// The meter answers at the speed of the line, so a read lasts seconds.
//   velkora-f5-screenshots HOME OUTPUT_FOLDER
#include "common/qttranslations.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/exchange/screenshots/shotsession.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/reportwindows/tpreviewform.h"
#include "velkora/selection/tsomeform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

QString gOut;

void shoot(const char *name) {
    QTest::qWait(400);
    const QString path = gOut + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
        std::printf("%s\n", qPrintable(path));
    else
        std::fprintf(stderr, "import could not take %s\n", qPrintable(path));
}

// Waits until `done` holds, letting the program run; false after `seconds`.
bool waitFor(const std::function<bool()> &done, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (done())
            return true;
        QTest::qWait(50);
    }
    return done();
}

// F5 as the user presses it; the command itself when the key does not reach the window.
void pressF5(TMainForm &main) {
    main.activateWindow();
    QTest::keyClick(&main, Qt::Key_F5);
    if (!waitFor([&] { return main.session().isBusy(); }, 2))
        main.exchange().readMeter();
}

int percentDone(const TMainForm &main) {
    const auto *bar = main.findChild<QProgressBar *>(QStringLiteral("MainProgressBar"));
    return bar ? bar->value() : 0;
}

TPreviewForm *openedPreview(TMainForm &main) {
    for (QMdiSubWindow *window : main.clientArea()->subWindowList())
        if (auto *form = qobject_cast<TPreviewForm *>(window->widget()))
            return form;
    return nullptr;
}

// Takes the picture `name` once a modal window is up, then closes it.
void shootModal(const char *name) {
    QTimer::singleShot(200, [name] {
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modal)
            return shootModal(name);
        shoot(name);
        modal->reject();
    });
}

// The monitor at its widest, its search finding `text`.
void findInMonitor(TMainForm &main, const QString &text) {
    TMonitorPanel *monitor = main.exchange().monitor();
    if (auto *splitter = main.findChild<QSplitter *>(QStringLiteral("ClientSplitter")))
        splitter->setSizes(
            {splitter->width() - TMonitorPanel::kWideWidth, TMonitorPanel::kWideWidth});
    monitor->findEdit()->setText(text);
    monitor->textView()->moveCursor(QTextCursor::Start);
    monitor->search();
}

// Takes the picture `name` once a question is up, then answers it Yes.
void answerYes(const char *name) {
    QTimer::singleShot(200, [name] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return answerYes(name);
        shoot(name);
        box->button(QMessageBox::Yes)->click();
    });
}

// Opens the selective-read window of the type read, ticks rows whose answers hold several values
// (from the keyboard) and reads them with "Быстрое чтение".
void quickReadMultiValues(TMainForm &main, QSignalSpy &ended) {
    auto *form = new TSomeForm(main.home(), QStringLiteral("kx410v6_3"), {});
    main.clientArea()->addSubWindow(form)->show();
    form->parentWidget()->resize(560, 420);
    auto *grid = form->findChild<QTableWidget *>(QStringLiteral("ParamStringGrid"));
    grid->setFocus();
    for (const char *name : {"Заводской номер", "Напряжение", "Ток", "Частота"}) {
        const QList<QTableWidgetItem *> rows =
            grid->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        if (rows.isEmpty())
            continue;
        grid->setCurrentCell(rows.constFirst()->row(), 2);
        QTest::keyClick(grid, Qt::Key_Space);
    }
    main.clientArea()->setActiveSubWindow(static_cast<QMdiSubWindow *>(form->parentWidget()));
    main.updateActions();
    ended.clear();
    main.dataModule()->action(QStringLiteral("Action_QuickSome"))->trigger();
    waitFor([&] { return !ended.isEmpty(); }, 60);
    QTest::qWait(300);
    main.clientArea()->tileSubWindows();
}

void shootPortAfterCancel(TMainForm &main) {
    QTimer::singleShot(300, [] {
        auto *port = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!port)
            return;
        if (auto *lead = port->findChild<QSpinBox *>(QStringLiteral("LeadSpinBox")))
            lead->setValue(150);
        if (auto *optical = port->findChild<QPushButton *>(QStringLiteral("OpticalPresetBtn")))
            optical->click();
        if (auto *reaction = port->findChild<QSpinBox *>(QStringLiteral("ReactionSpinBox")))
            reaction->setValue(77);
        port->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
    });
    main.exchange().showPortConfig();
    shootModal("f5-11-port-settings-after-cancel");
    main.exchange().showPortConfig();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    installQtRussianTranslations();
    ShotSession session(argc, argv, "velkora-f5-screenshots HOME OUTPUT_FOLDER",
                        {{u"Monitor", u"1"},
                         {u"IdentDlg", u"0"},
                         {u"AskRep", u"0"},
                         {u"NotRep", u"0"},
                         {u"YesRep", u"1"}},
                        QSize(1100, 700), true);
    if (!session.ok())
        return argc == 3 ? 1 : 2;
    gOut = session.outFolder();
    TMainForm &main = session.main();
    main.showMaximized();
    QTest::qWait(800);
    ExchangeWindows &exchange = main.exchange();

    QSignalSpy ended(&exchange, &ExchangeWindows::exchangeEnded);
    pressF5(main);
    if (waitFor([&] { return percentDone(main) >= 40 || !ended.isEmpty(); }, 60))
        shoot("f5-1-progress-mid-read");
    if (!waitFor([&] { return !ended.isEmpty(); }, 60)) {
        std::fprintf(stderr, "the full read did not end\n");
        return 1;
    }
    TPreviewForm *preview = nullptr;
    waitFor([&] { return (preview = openedPreview(main)) != nullptr; }, 10);
    if (!preview) {
        std::fprintf(stderr, "no report preview opened after the read\n");
        return 1;
    }
    shoot("f5-2-report-page-width");
    shootModal("f5-3-save-dialog");
    if (auto *save = preview->findChild<QToolButton *>(QStringLiteral("SaveBtn")))
        save->click();
    QTest::qWait(300);

    findInMonitor(main, QStringLiteral("ПС Северная"));
    shoot("f5-4-monitor-station");
    findInMonitor(main, QStringLiteral("<ETX>"));
    shoot("f5-5-monitor-etx");

    // A quick read of answers with several values each (voltages, currents, power by phase):
    // each value on a line of its own under its heading, as after F6.
    quickReadMultiValues(main, ended);
    shoot("f5-10-quick-read-multi-values");
    // The port settings: a pause and the optical preset changed, then "Отмена"; opened again the
    // dialog shows what is stored, and names only the device in use.
    shootPortAfterCancel(main);

    // A second read, cancelled mid-way with the control window's button. The first read is not
    // saved: the program asks before the second one replaces it.
    ended.clear();
    answerYes("f5-6a-replace-unsaved-read");
    pressF5(main);
    waitFor([&] { return percentDone(main) >= 20 || !ended.isEmpty(); }, 60);
    if (TControlForm *control = exchange.controlForm()) {
        shoot("f5-6-before-cancel");
        if (auto *cancel = control->findChild<QPushButton *>(QStringLiteral("CancelBtn")))
            cancel->click();
    }
    waitFor([&] { return !ended.isEmpty(); }, 20);
    shoot("f5-7-cancelled");

    // "&новые данные" after the read: the type just read is chosen, the list has the keyboard.
    shootModal("f5-8-new-program-type");
    main.newProgram();
    // The note a damaged settings file gives at start, over the main window in use.
    const QString settings = session.store().folder() + QStringLiteral("/velkora.conf");
    main.showSettingsProblems(
        {SettingsProblem{SettingsProblem::Kind::NotText,
                         settings,
                         settings + QStringLiteral(".damaged-20261213-070000"),
                         {},
                         0}});
    shoot("f5-9-settings-problem");
    return 0;
}

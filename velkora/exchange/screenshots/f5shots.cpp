// A full read (F5) of the virtual meter as a user sees it, on the program's own main window
// maximised on the virtual display, each picture the whole screen (ImageMagick's
// `import -window root`, so the window manager's frames show): the progress mid-read, the report
// at page width ("1 из 9"), the Russian save dialog, the monitor after the read with the
// meter's Windows-1251 text and control bytes by name, a second read cancelled mid-way, then the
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
#include "velkora/shell/tmainform.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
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
            {splitter->width() - TMonitorPanel::kMaxWidth, TMonitorPanel::kMaxWidth});
    monitor->findEdit()->setText(text);
    monitor->textView()->moveCursor(QTextCursor::Start);
    monitor->search();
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

    // A second read, cancelled mid-way with the control window's button.
    ended.clear();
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

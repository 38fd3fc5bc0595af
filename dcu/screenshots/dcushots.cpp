// Pictures of the plug-ins in the program: the main window with "&Дополнительно" and the DCU
// button, the splash and About lists, the templates window, a polled meter's report and the load
// profile of the virtual kx410 collected by the virtual DCU4100. Each picture is the whole screen
// taken with ImageMagick's import.
#include "common/settingskeys.h"
#include "dcu/templates/templatefile.h"
#include "metersim/virtualmeter.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/shell/taboutform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"
#include "velkora/shell/tsplashform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Set from the second argument in main before the first picture, and read by every shoot call.
QString gOut;

// Waits 400 ms so pending paints finish, then captures the root window. For example,
// shoot("01-splash") writes OUTPUT_FOLDER/01-splash.png. The exit code of import is ignored, so a
// failed capture does not stop the run.
void shoot(const char *name) {
    QTest::qWait(400);
    QProcess::execute(
        QStringLiteral("import"),
        {QStringLiteral("-window"), QStringLiteral("root"),
         gOut + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")});
}

// Answers the program's dialogs as a user would: files chosen, questions answered Yes.
class Answerer : public QObject {
public:
    // The timer fires inside any running modal exec loop, so it answers dialogs that block the
    // code which opened them. A message box gets Yes when it has that button, else Ok.
    Answerer() {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                            : QMessageBox::Ok);
            else if (auto *files = qobject_cast<QFileDialog *>(modal)) {
                files->selectFile(file);
                static_cast<QDialog *>(files)->accept(); // QFileDialog::accept is protected
            }
        });
        mTimer.start(50);
    }
    // The path every file dialog is answered with. It must be set before the action that opens the
    // dialog.
    QString file;

private:
    QTimer mTimer;
};

// Fills T_Password in its field order: number and ident from the arguments, then four fixed
// strings, an empty field and the CRLF-separated list.
T_Password meter(const char *number, const char *ident, const char *list) {
    return {QString::fromLatin1(number),
            QString::fromLatin1(ident),
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            QString::fromLatin1(list)};
}

// Matches the exact class name from the meta-object, so forms can be found without their headers.
// It returns the first matching MDI sub-window's widget, or null.
QWidget *childOf(TMainForm &main, const char *className) {
    for (QMdiSubWindow *child : main.clientArea()->subWindowList())
        if (child->widget() && qstrcmp(child->widget()->metaObject()->className(), className) == 0)
            return child->widget();
    return nullptr;
}

// Spins the event loop until the session is idle, for at most 60 s. A timeout is not reported. The
// extra 300 ms lets the results paint.
void wait(TMainForm &main) {
    QTest::qWaitFor([&] { return !main.session().isBusy(); }, 60000);
    QTest::qWait(300);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkora-dcu-screenshots HOME OUTPUT_FOLDER\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    gOut = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(gOut);
    // Both variables are set before the store and the main form are built, so
    // dcuhost::programFolder and the settings use HOME and the temporary folder. The temporary
    // folder is removed when main returns.
    qputenv("VELKORA_HOME", home.toLocal8Bit());
    QTemporaryDir settings;
    qputenv("VELKORA_SETTINGS", settings.path().toLocal8Bit());
    SettingsStore store(settings.path());
    store.setValue(settingskeys::kConfig, u"IdentDlg", QStringLiteral("0"));
    VirtualMeterOptions options;
    options.type = QStringLiteral("DCU4100");
    VirtualMeter collector(options);
    // An empty device means the virtual collector did not start. The run then ends with 1 before
    // any window opens.
    const QString device = collector.start();
    if (device.isEmpty())
        return 1;
    PortSettings::saveDevice(store, device);
    // Lives until main returns, so every dialog opened from here on is answered.
    Answerer answers;

    // The splash is on the heap and is deleted after its picture.
    auto *splash = new TSplashForm;
    splash->show();
    TDataMain data;
    TMainForm main(&data, ShellSetup{home, 0, store, std::make_shared<ExchangeDriver>()});
    main.setSplash(splash);
    if (!main.start())
        return 1;
    TConfigForm config(store, OptionsSink{}, &main);
    main.setConfigForm(&config);
    main.exchange().createPortConfig({});
    shoot("01-splash");
    delete splash;
    main.resize(1300, 700);
    main.show();
    QApplication::setActiveWindow(&main);
    QTest::qWait(300);

    // "&Дополнительно" open, the DCU button on the plug-in tool bar.
    QMenu *add = data.menu(QStringLiteral("AddMenu"));
    // popup does not block. The timer fires during the 1500 ms wait below, takes the picture with
    // the menu open and closes it.
    QTimer::singleShot(600, add, [&] {
        shoot("02-main-window-addmenu");
        add->close();
    });
    add->popup(main.menuBar()->mapToGlobal(
        main.menuBar()->actionGeometry(add->menuAction()).bottomLeft()));
    QTest::qWait(1500);

    // Scheduled before showAbout so it runs inside that call's modal loop. It accepts whatever
    // modal widget is active, assuming it is a QDialog.
    QTimer::singleShot(600, &main, [] {
        shoot("03-about");
        if (QWidget *about = QApplication::activeModalWidget())
            static_cast<QDialog *>(about)->accept();
    });
    main.showAbout();

    // The templates window with a file of templates, the reference selected.
    QTemporaryDir files;
    // Set before the templates window asks for a file. The first and third meters share ident
    // 41000123.
    answers.file = files.filePath(QStringLiteral("meters.ptn"));
    templatefile::save(answers.file,
                       {meter("000010", "41000123",
                              "TIME_()\r\nDATE_()\r\nET0PE()\r\nET0QE()\r\nTAVER()\r\nDATGR()\r\n"
                              "GRAPE()\r\nGRAPI()\r\nGRAQE()\r\nGRAQI()"),
                        meter("000020", "22000456", "ET0PE()\r\nET0PI()\r\nTIME_()"),
                        meter("000030", "41000123", "")});
    // text() keeps the ampersand of "Работа с &УСД4100", but "УСД4100" is still a substring, so
    // the DCU item matches.
    for (QAction *item : add->actions())
        if (item->text().contains(QStringLiteral("УСД4100")))
            item->trigger();
    QWidget *form = main.findChild<QWidget *>(QStringLiteral("DCUForm"));
    if (!form)
        return 1;
    form->findChild<QAction *>(QStringLiteral("OpenAction"))->trigger();
    auto *list = form->findChild<QListWidget *>(QStringLiteral("TemplateList"));
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Checked);
    list->setCurrentRow(0);
    // Assumes the form sits in an MDI sub-window.
    static_cast<QMdiSubWindow *>(form->parentWidget())->resize(900, 520);
    shoot("04-templates-window");

    // The three actions run in this order, and each one waits for the session to go idle before
    // the next starts.
    form->findChild<QAction *>(QStringLiteral("PasswordBlockAction"))->trigger();
    wait(main);
    form->findChild<QAction *>(QStringLiteral("TemplateBlockAction"))->trigger();
    wait(main);
    form->findChild<QAction *>(QStringLiteral("ReadAction"))->trigger();
    wait(main);
    QTest::qWait(500);
    list->setCurrentRow(0);
    shoot("05-collector-data");

    form->findChild<QAction *>(QStringLiteral("ReportAction"))->trigger();
    // The report window is maximized for its picture and closed afterwards, so the graph below
    // opens in its place.
    QTest::qWaitFor([&] { return childOf(main, "TPreviewForm") != nullptr; }, 30000);
    if (QWidget *report = childOf(main, "TPreviewForm"))
        report->parentWidget()->showMaximized();
    shoot("06-report-of-meter-000010");
    if (QWidget *report = childOf(main, "TPreviewForm"))
        report->parentWidget()->close();

    list->setCurrentRow(0);
    form->findChild<QAction *>(QStringLiteral("GraphAction"))->trigger();
    QTest::qWait(300);
    if (QWidget *graph = childOf(main, "TGraphForm"))
        graph->parentWidget()->showMaximized();
    shoot("07-load-profile-kx410");
    if (QWidget *graph = childOf(main, "TGraphForm"))
        graph->parentWidget()->close();

    // A meter whose template asked for no profile: the window says how to get one.
    list->setCurrentRow(1);
    form->findChild<QAction *>(QStringLiteral("GraphAction"))->trigger();
    QTest::qWait(300);
    // showNormal undoes any maximized state before the window is placed at the top left at
    // 900×420.
    if (QWidget *graph = childOf(main, "TGraphForm")) {
        graph->parentWidget()->showNormal();
        graph->parentWidget()->setGeometry(0, 0, 900, 420);
    }
    shoot("08-load-profile-none-how-to-get-one");
    // The main window closes before the virtual collector stops. A run that reaches here ends with
    // 0.
    main.close();
    collector.stop();
    return 0;
}

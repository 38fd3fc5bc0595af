// Pictures of the shell's windows for looking at them: the main window with each menu open, the
// login dialog, the users window and its dialogs, the options pages, About, splash and help.
//   velkora-screenshots HOME OUTPUT_FOLDER      (under Xvfb: the menus are taken from the screen)
#include "common/settingskeys.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/shell/taboutform.h"
#include "velkora/shell/tadduserform.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tdefaultuserform.h"
#include "velkora/shell/thelpform.h"
#include "velkora/shell/tmainform.h"
#include "velkora/shell/tpasswordform.h"
#include "velkora/shell/tsplashform.h"
#include "velkora/shell/tuserform.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The output folder, set once in main before any picture is saved.
QString gOut;

// Writes NAME.png into the output folder and prints its path, one path per line.
void save(const QPixmap &pixmap, const char *name) {
    const QString path =
        gOut + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    pixmap.save(path);
    std::printf("%s\n", qPrintable(path));
}

// Shows the widget, waits 150 ms for it to lay out and paint, grabs only its own contents (no
// frame or open menus) and hides it again.
void shoot(QWidget &widget, const char *name) {
    widget.show();
    QTest::qWait(150);
    save(widget.grab(), name);
    widget.hide();
}

// The main window with `menu` open (and `submenu` beside it), taken from the screen.
void shootMenu(TMainForm &main, TDataMain &data, const char *menu, const char *submenu,
               const char *name) {
    QMenu *top = data.menu(QString::fromLatin1(menu));
    QMenuBar *bar = main.menuBar();
    // The menu pops up at the bottom-left corner of its title in the bar, where a click would open
    // it.
    top->popup(bar->mapToGlobal(bar->actionGeometry(top->menuAction()).bottomLeft()));
    QTest::qWait(400);
    if (submenu) {
        QMenu *sub = data.menu(QString::fromLatin1(submenu));
        // Highlighting the submenu's entry keeps the parent's item marked in the picture while the
        // submenu is open beside it.
        top->setActiveAction(sub->menuAction());
        sub->popup(top->mapToGlobal(top->actionGeometry(sub->menuAction()).topRight()));
        QTest::qWait(250);
    }
    // Open menus are separate windows, so the picture is cut from the whole screen: the main
    // window's frame, extended 200 pixels right and 120 down to take in menus that reach past it.
    save(main.screen()->grabWindow(0).copy(main.frameGeometry().adjusted(0, 0, 200, 120)), name);
    if (submenu)
        data.menu(QString::fromLatin1(submenu))->hide();
    top->hide();
    // The pause lets the menus disappear before the next menu is opened.
    QTest::qWait(300);
}

void shootMainWindow(const SettingsStore &store, const QString &home) {
    TDataMain data;
    // The pictures need no line: a driver whose creation always succeeds.
    struct PictureDriver : ExchangeDriver {
        bool portCreate() override { return true; }
        void portDestroy() override {}
    };
    TMainForm main(&data, ShellSetup{home, 0, store, std::make_shared<PictureDriver>()});
    main.start();
    // Only the status-text callback of the sink is filled in; the options window's other settings
    // reach nothing.
    TConfigForm config(
        store,
        OptionsSink{{}, {}, [&](int p, const QString &t) { main.setStatusText(p, t); }, {}, {}},
        &main);
    main.setConfigForm(&config);
    // Fixed texts for panels 0 and 1, so both status panels show a port and a speed.
    main.setStatusText(0, QStringLiteral("ttyS0"));
    main.setStatusText(1, QStringLiteral("9600"));
    main.move(0, 0);
    main.show();
    QTest::qWait(300);
    // The window is moved to 0,0 and taken from the screen so that its frame and title bar are in
    // the picture.
    save(main.screen()->grabWindow(0).copy(main.frameGeometry()), "mainwindow");
    shootMenu(main, data, "FileMenu", nullptr, "menu-file");
    shootMenu(main, data, "ViewMenu", nullptr, "menu-view");
    shootMenu(main, data, "MeterMenu", "Read_MeterMenu", "menu-meter-read");
    shootMenu(main, data, "MeterMenu", "Program_MeterMenu", "menu-meter-program");
    shootMenu(main, data, "ReportMenu", nullptr, "menu-report");
    shootMenu(main, data, "ConfigMenu", nullptr, "menu-config");
    shootMenu(main, data, "WindowsMenu", nullptr, "menu-windows");
    shootMenu(main, data, "HelpMenu", nullptr, "menu-help");

    // Page 0 of the options is taken as the general page and page 1 as the exchange page.
    auto *pages = config.findChild<QTabWidget *>(QStringLiteral("PageControl"));
    shoot(config, "options-general");
    pages->setCurrentIndex(1);
    shoot(config, "options-exchange");
    TAboutForm about(home);
    shoot(about, "about");
    THelpForm help;
    help.openContents(home + QStringLiteral("/Help/velkora.html"));
    QTest::qWait(150);
    save(help.grab(), "help");
    main.close();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Exits with code 2 unless exactly HOME and OUTPUT_FOLDER are given.
    if (argc != 3) {
        std::fprintf(stderr, "usage: velkora-screenshots HOME OUTPUT_FOLDER\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    gOut = QString::fromLocal8Bit(argv[2]);
    // mkpath also creates missing parent folders; an existing folder is accepted.
    QDir().mkpath(gOut);
    // The users are written to a temporary settings folder that is removed when main returns, so
    // the pictures use none of the real user settings.
    QTemporaryDir settings;
    const SettingsStore store(settings.path());
    UserRecords users(store);
    // Record 0 holds the built-in administrator; three more users fill the users window with
    // several rows, one of them with a long description.
    users.write(0, u"velkora", u"Встроенный администратор");
    users.write(1, u"1", u"Петров Сергей Николаевич, старший инженер");
    users.write(2, u"2", u"Иванов");
    users.write(3, u"3", u"Дежурный электромонтер");

    TSplashForm splash;
    shoot(splash, "splash");
    TPasswordForm login{UserRecords(store)};
    shoot(login, "login");
    TUserForm usersWindow(UserRecords(store), 0);
    shoot(usersWindow, "users");
    TAddUserForm addUser;
    addUser.prepareAdding(QStringLiteral("Пользователь 5"));
    shoot(addUser, "user-add");
    TAddUserForm editUser;
    editUser.prepareEditing(QStringLiteral("Встроенный администратор"), 0,
                            QStringLiteral("velkora"));
    shoot(editUser, "user-edit-builtin");
    TDefaultUserForm defaultUser(QStringList{});
    shoot(defaultUser, "user-default");
    shootMainWindow(store, home);
    return 0;
}

#include "velkora/shell/shellstart.h"

#include "common/qttranslations.h"
#include "common/settingskeys.h"
#include "setup/core/firststart.h"
#include "velkora/core/options/homefolder.h"
#include "velkora/core/options/serialports.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/shell/programinfo.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tdatamain.h"
#include "velkora/shell/tmainform.h"
#include "velkora/shell/tpasswordform.h"
#include "velkora/shell/tsplashform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace {

// The program's icon: a meter face.
QIcon programIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 128));
    painter.drawRoundedRect(2, 2, 28, 28, 5, 5);
    painter.setBrush(Qt::white);
    painter.drawRect(7, 8, 18, 9);
    painter.setPen(QPen(Qt::yellow, 2));
    painter.drawLine(10, 23, 22, 23);
    return QIcon(pixmap);
}

OptionsSink sinkOf(TMainForm &main, const std::shared_ptr<ExchangeDriver> &driver) {
    OptionsSink sink;
    sink.setMonitorFontName = [&main](const QString &name) { main.setMonitorFontName(name); };
    sink.setMonitorFontSize = [&main](int size) { main.setMonitorFontSize(size); };
    sink.setStatusText = [&main](int panel, const QString &text) {
        main.setStatusText(panel, text);
    };
    sink.setRtsControl = [driver](bool direct) { driver->setRtsControl(direct); };
    sink.setCheckCode = [driver](iec::CheckCode code) { driver->setCheckCode(code); };
    return sink;
}

} // namespace

QString homeFolder(const StartOptions &options) {
    return ::homeFolder(options.home, programinfo::kVersion);
}

int runShell(const StartOptions &options) {
    QApplication::setWindowIcon(programIcon());
    installQtRussianTranslations();
    // A damaged settings file is moved aside before anything reads it; the main window says so
    // once it is shown.
    SettingsStore::user().check(settingskeys::kVelkora);

    // The first start of a user of a shared installation makes the user's settings (home
    // folder, built-in administrator, default user) as the setup wizard does.
    if (options.home.isEmpty() && qEnvironmentVariable("VELKORA_HOME").isEmpty())
        firstStartSettings(SettingsStore::user(), QCoreApplication::applicationDirPath());

    auto *splash = new TSplashForm;
    splash->show();
    splash->repaint();

    const SettingsStore store = SettingsStore::user();
    int level = accesslevel::kNone;
    {
        TPasswordForm login{UserRecords(store)};
        if (login.exec() == QDialog::Accepted)
            level = login.accessLevel();
    }
    if (level == accesslevel::kNone) {
        delete splash;
        return 0;
    }

    TDataMain data;
    ShellSetup setup{homeFolder(options), level, store, std::make_shared<ExchangeDriver>()};
    TMainForm main(&data, setup);
    // The plug-ins loaded by start() are listed on the splash.
    main.setSplash(splash);
    if (!main.start()) {
        delete splash;
        return 1;
    }
    TConfigForm config(store, sinkOf(main, setup.driver), &main);
    main.setConfigForm(&config);
    // The port settings: the stored port is opened, or the system's ports are searched. The main
    // window is shown first: a message about the port does not hold it back.
    main.show();
    main.exchange().createPortConfig(systemSerialPorts());
    QTimer::singleShot(0, &main,
                       [&main] { main.showSettingsProblems(SettingsStore::takeProblems()); });
    if (options.measureStartup) {
        QTimer::singleShot(0, &main, [&] {
            std::printf("start to main window: %lld ms\n",
                        static_cast<long long>(options.started.elapsed()));
            std::fflush(stdout);
            main.close();
            QApplication::quit();
        });
    }
    return QApplication::exec();
}

// Velkora: the service program for multi-function electricity meters.
//   Velkora [--home FOLDER] [--startup-time]
#include "velkora/shell/shellstart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv) {
    StartOptions options;
    options.started.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkora"));
    QCommandLineParser parser;
    const QCommandLineOption home(QStringLiteral("home"),
                                  QStringLiteral("Home folder instead of the one in the settings."),
                                  QStringLiteral("folder"));
    const QCommandLineOption measure(QStringLiteral("startup-time"),
                                     QStringLiteral("Print the time to the main window and end."));
    parser.addOptions({home, measure});
    parser.addHelpOption();
    parser.process(app);
    options.home = parser.value(home);
    options.measureStartup = parser.isSet(measure);
    return runShell(options);
}

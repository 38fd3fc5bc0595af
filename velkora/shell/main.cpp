// Velkora: the service program for multi-function electricity meters.
//   Velkora [--home FOLDER] [--port DEVICE] [--startup-time]
#include "common/safefile.h"
#include "common/settingsstore.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/shell/shellstart.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv) {
    failWritesAtFileSizeLimit();
    // What a run killed while writing its settings left beside them.
    removeStaleTemporariesIn(SettingsStore::defaultFolder());
    // The timer starts before QApplication is built, so --startup-time also counts Qt's own
    // start-up.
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
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Store the device path of the meter's port (a serial device or a "
                       "pseudo-terminal) in the port settings; the program opens it at start."),
        QStringLiteral("device"));
    parser.addOptions({home, port, measure});
    parser.addHelpOption();
    // process() handles --help itself and ends the program on an unknown option or a missing
    // option value.
    parser.process(app);
    // The device is written to the user's settings before runShell reads them, so the given device
    // is the one opened at start.
    if (parser.isSet(port)) {
        SettingsStore store = SettingsStore::user();
        PortSettings::saveDevice(store, parser.value(port));
    }
    // When --home is not set, home stays empty, and homeFolder then falls back to $VELKORA_HOME or
    // the settings.
    options.home = parser.value(home);
    options.measureStartup = parser.isSet(measure);
    return runShell(options);
}

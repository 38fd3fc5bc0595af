// velkora-cli: reads, writes and reports meters from the command line, on the same driver,
// descriptions, formatter and report engine as the program. See --help and README.md.
#include "clioptions.h"
#include "clirun.h"
#include "common/safefile.h"
#include "common/settingsstore.h"
#include "console.h"

#include <QApplication>

int main(int argc, char **argv) {
    // Element modules and the report engine use Qt's widget and painting classes; no window is
    // ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    console::ignoreClosedPipes();
    failWritesAtFileSizeLimit();
    // What a run killed while writing its settings left beside them.
    removeStaleTemporariesIn(SettingsStore::defaultFolder());
    console::provideRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velkora-cli"));
    const ParsedCommandLine parsed = parseCommandLine(app.arguments(), SettingsStore::user());
    if (!parsed.help.isEmpty()) {
        console::writeText(QStringLiteral("-"), parsed.help);
        return 0;
    }
    if (!parsed.options) {
        console::printError(QStringLiteral("velkora-cli"), parsed.error.message);
        return int(parsed.error.code);
    }
    return runCli(*parsed.options);
}

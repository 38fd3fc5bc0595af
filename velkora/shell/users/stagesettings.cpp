// Writes the settings an installation leaves (home folder, built-in administrator, default user)
// into a settings folder, so that a development run from the staged home logs in as after an
// installation.
//   velkora-stage-settings SETTINGS_FOLDER HOME VERSION
#include "velkora/shell/users/installdefaults.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: velkora-stage-settings SETTINGS_FOLDER HOME VERSION\n");
        return 2;
    }
    if (!installdefaults::writeInstallation(SettingsStore(args[1]), args[2], args[3])) {
        std::fprintf(stderr, "velkora-stage-settings: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}

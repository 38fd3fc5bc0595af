// velkora-uninstall: removes the installation it lies in, as its install.log lists it.
//   velkora-uninstall [--quiet] [--folder FOLDER]
// Asks before it starts (not with --quiet); the folder is the program's own unless given.
// Exit code 0 when removed or declined, 1 when there is nothing to remove, 2 for a wrong
// command line.
#include "setup/core/installmessages.h"
#include "setup/core/uninstaller.h"
#include "common/qttranslations.h"
#include "setup/windows/setuptexts.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool quietRequested(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quiet") == 0)
            return true;
    return false;
}

// The uninstallation with its question and messages; `windows` false: none, no question.
int uninstall(const QString &folder, bool windows) {
    const Uninstaller uninstaller(InstallPlaces::current(), folder);
    if (!uninstaller.hasLog()) {
        const QString message = installmessages::uninstallNoLog(uninstaller.folder());
        if (windows)
            setuptexts::error(nullptr, message);
        else
            std::fprintf(stderr, "velkora-uninstall: %s\n", qPrintable(setuptexts::shown(message)));
        return 1;
    }
    if (windows &&
        !setuptexts::question(nullptr, installmessages::uninstallQuestion(uninstaller.folder())))
        return 0;
    const Uninstaller::Result result = uninstaller.uninstall();
    const QString done = installmessages::uninstallDone(result.kept, !result.refused.isEmpty());
    if (windows)
        setuptexts::information(nullptr, done);
    else
        std::printf("%s\n", qPrintable(setuptexts::shown(done)));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const bool quiet = quietRequested(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (quiet)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkora-uninstall"));
    QCommandLineParser parser;
    const QCommandLineOption quietOption(QStringLiteral("quiet"),
                                         QStringLiteral("Remove without asking, no windows."));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Install folder (default: the program's)."),
                                    QStringLiteral("folder"));
    parser.addOptions({quietOption, folder});
    parser.addHelpOption();
    if (!parser.parse(app->arguments())) {
        std::fprintf(stderr, "velkora-uninstall: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!quiet) {
        installQtRussianTranslations();
        setuptexts::setBoxTitle(QStringLiteral("Удаление программы Velkora"));
    }
    const QString target =
        parser.isSet(folder) ? parser.value(folder) : QCoreApplication::applicationDirPath();
    return uninstall(target, !quiet);
}

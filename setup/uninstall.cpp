// velkora-uninstall: removes the installation it lies in, as its install.log lists it.
//   velkora-uninstall [--quiet] [--folder FOLDER]
// Asks before it starts (not with --quiet); the folder is the program's own unless given.
// Exit code 0 when removed or declined, 1 when there is nothing to remove, 2 for a wrong
// command line.
#include "common/qttranslations.h"
#include "common/safefile.h"
#include "setup/core/installmessages.h"
#include "setup/core/uninstaller.h"
#include "setup/windows/setupprogram.h"
#include "setup/windows/setuptexts.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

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
    failWritesAtFileSizeLimit();
    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Install folder (default: the program's)."),
                                    QStringLiteral("folder"));
    parser.addOption(folder);
    const SetupProgram program =
        SetupProgram::start(argc, argv, QStringLiteral("velkora-uninstall"),
                            QStringLiteral("Remove without asking, no windows."), parser);
    if (program.exitCode)
        return *program.exitCode;
    const bool quiet = program.quiet;
    if (!quiet) {
        installQtRussianTranslations();
        setuptexts::setBoxTitle(QStringLiteral("Удаление программы Velkora"));
    }
    const QString target =
        parser.isSet(folder) ? parser.value(folder) : QCoreApplication::applicationDirPath();
    return uninstall(target, !quiet);
}

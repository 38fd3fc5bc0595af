// velkora-setup: the installation wizard, with the whole distribution inside it.
//   velkora-setup                        the wizard's pages
//   velkora-setup --quiet [--folder F] [--group G]
//                                        installs without windows (default folder and group
//                                        when not given); messages go to standard error
// Exit code 0 when installed, 1 when refused, failed or cancelled, 2 for a wrong command line.
#include "common/qttranslations.h"
#include "common/safefile.h"
#include "setup/core/installconstants.h"
#include "setup/embedded.h"
#include "setup/windows/setupprogram.h"
#include "setup/windows/setuptexts.h"
#include "setup/windows/tsetupform.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace {

int complain(const QString &message) {
    std::fprintf(stderr, "velkora-setup: %s\n", qPrintable(setuptexts::shown(message)));
    return 1;
}

int installQuietly(const QString &folder, const QString &group) {
    const InstallPlaces places = InstallPlaces::current();
    InstallObserver silent;
    const InstallResult result = Installer(places).install(
        embeddedDistribution(), folder.isEmpty() ? places.defaultFolder() : folder,
        group.isEmpty() ? installconstants::defaultGroup() : group, silent);
    if (result.outcome != InstallOutcome::Installed)
        return complain(result.message.isEmpty() ? QStringLiteral("cancelled") : result.message);
    return 0;
}

int runWizard(QApplication &app) {
    installQtRussianTranslations();
    const Distribution distribution = embeddedDistribution();
    if (const QString damaged = checkDistribution(distribution); !damaged.isEmpty()) {
        setuptexts::error(nullptr, damaged);
        return 1;
    }
    const InstallPlaces places = InstallPlaces::current();
    const Installer installer(places);
    TSetupForm form(installer, distribution, places);
    QObject::connect(&form, &TSetupForm::finished, &app, &QCoreApplication::quit);
    form.showMaximized();
    QApplication::exec();
    return form.installed() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    // Killed by the file-size limit the installation could not be undone: its writes fail
    // instead, and the failure undoes it.
    failWritesAtFileSizeLimit();
    QCommandLineParser parser;
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("Install folder (with --quiet)."),
                                    QStringLiteral("folder"));
    const QCommandLineOption group(QStringLiteral("group"),
                                   QStringLiteral("Program group (with --quiet)."),
                                   QStringLiteral("group"));
    parser.addOptions({folder, group});
    const SetupProgram program =
        SetupProgram::start(argc, argv, QStringLiteral("velkora-setup"),
                            QStringLiteral("Install without windows."), parser);
    if (program.exitCode)
        return *program.exitCode;
    if (program.quiet)
        return installQuietly(parser.value(folder), parser.value(group));
    return runWizard(static_cast<QApplication &>(*program.app));
}

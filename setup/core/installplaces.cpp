/*
 * Chooses where an installation goes from the effective user id and the environment.
 */
#include "setup/core/installplaces.h"

#include "setup/core/installconstants.h"

#include <QDir>

#include <unistd.h>

namespace {

QString dataHome() {
    const QString own = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or empty XDG_DATA_HOME falls back to the default ~/.local/share.
    return own.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : own;
}

} // namespace

InstallPlaces InstallPlaces::current() {
    const bool root = ::geteuid() == 0;
    InstallPlaces places;
    places.user = SettingsStore::user();
    const QString machine = qEnvironmentVariable("VELKORA_MACHINE_SETTINGS");
    // A non-empty VELKORA_MACHINE_SETTINGS overrides the machine store for root and non-root
    // alike.
    if (!machine.isEmpty())
        places.machine = SettingsStore(machine);
    else
        places.machine = root ? SettingsStore(QStringLiteral("/etc/Dorvan")) : places.user;
    // Root keeps a menu folder of its own only when XDG_DATA_HOME is set; otherwise its entries go
    // to the system-wide folder.
    const bool ownPlaces = !root || !qEnvironmentVariable("XDG_DATA_HOME").isEmpty();
    places.programFiles =
        root ? QStringLiteral("/opt") : QDir::homePath() + QStringLiteral("/.local/opt");
    places.menuPrograms = ownPlaces ? dataHome() + QStringLiteral("/applications")
                                    : QStringLiteral("/usr/local/share/applications");
    return places;
}

QString InstallPlaces::defaultFolder() const {
    return programFiles + QLatin1Char('/') + installconstants::defaultFolderName();
}

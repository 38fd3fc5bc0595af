/*
 * Decides, on a user's first start, which folder is the user's home folder and prepares it.
 * `firstStartSettings` reads `Dir` from the version's settings. `sharedInstallation` decides
 * whether the program folder can be the home folder itself; if not, `linkEntries` mirrors it into
 * the user's own folder with symbolic links. The installation settings are written only when no
 * `Dir` exists yet.
 */
#include "setup/core/firststart.h"

#include "common/settingskeys.h"
#include "setup/core/installconstants.h"
#include "velkora/shell/users/installdefaults.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Shared means the program folder has no Save folder, or one this user cannot write.
bool sharedInstallation(const QString &programFolder) {
    const QFileInfo save(programFolder + QLatin1Char('/') + installconstants::kSaveFolder);
    return !save.isDir() || !save.isWritable();
}

// Links every entry of the program folder (but Save) into `home`; links whose target is gone
// are dropped. False when the home folder cannot be made.
bool linkEntries(const QString &programFolder, const QString &home) {
    // A single mkpath creates the home folder and its real Save folder together.
    if (!QDir().mkpath(home + QLatin1Char('/') + installconstants::kSaveFolder))
        return false;
    const QDir own(home);
    for (const QFileInfo &link :
         own.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (link.isSymLink() && !link.exists())
            QFile::remove(link.filePath());
    const QDir program(programFolder);
    bool ok = true;
    for (const QString &name : program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // The program folder's Save is skipped in any letter case, so it never replaces the user's
        // own Save folder.
        if (name.compare(installconstants::kSaveFolder, Qt::CaseInsensitive) == 0)
            continue;
        const QString link = own.filePath(name);
        // Only names that are not there yet are linked. A failed link does not stop the others but
        // makes the result false.
        if (!QFileInfo(link).exists() && !QFileInfo(link).isSymLink())
            ok = QFile::link(program.filePath(name), link) && ok;
    }
    return ok;
}

} // namespace

QString sharedInstallationHome() {
    // The XDG default is used when the variable is unset or empty.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/velkora");
}

QString firstStartSettings(SettingsStore store, const QString &programFolder) {
    const QString key = settingskeys::versionKey(installconstants::kVersion);
    const QString program = QDir::cleanPath(programFolder);
    const QString dir = store.text(key, u"Dir");
    const QString ownHome = sharedInstallationHome();
    if (!dir.isEmpty()) {
        // A later start of a shared installation refreshes the links for entries a newer version
        // brought. The existing Dir is returned even if linking fails.
        if (QDir::cleanPath(dir) == ownHome && sharedInstallation(program))
            linkEntries(program, ownHome);
        return dir;
    }
    // For a program folder with a writable Save folder, the program folder itself is the home
    // folder.
    QString home = program;
    if (sharedInstallation(program)) {
        home = ownHome;
        if (!linkEntries(program, home))
            return {};
    }
    if (!installdefaults::writeInstallation(store, home, installconstants::kVersion))
        return {};
    return home;
}

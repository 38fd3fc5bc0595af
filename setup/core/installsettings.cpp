/*
 * Decides which settings entries belong to an install folder and removes them. Ownership is judged
 * on cleaned paths: a shortcut by the installation its desktop entry names, an uninstall entry by
 * the folder holding its UninstallString. remove builds on othersEntries and uninstallKeysOf.
 */
#include "setup/core/installsettings.h"

#include "common/settingskeys.h"
#include "setup/core/desktopentry.h"
#include "setup/core/installconstants.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace installsettings {
namespace {

bool sameFolder(const QString &a, const QString &b) {
    // An empty path never matches, so an entry with no recorded folder is not taken as this
    // folder's.
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool belongsTo(const SettingsStore &machine, const QString &key, const QString &folder) {
    const QString uninstaller = machine.text(key, u"UninstallString");
    return sameFolder(QFileInfo(uninstaller).path(), folder);
}

// The first installation's key with a short mark of the folder: any folder name makes a key.
QString ownUninstallKey(const QString &folder) {
    // The first 8 hex digits of SHA-1 over the cleaned path: "/opt/x/" and "/opt/x" give the same
    // key.
    const QByteArray mark =
        QCryptographicHash::hash(QDir::cleanPath(folder).toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(8);
    return installconstants::uninstallKey() + QStringLiteral(" #") + QString::fromLatin1(mark);
}

} // namespace

QList<SettingsValue> othersEntries(const SettingsStore &user, const QString &folder) {
    QList<SettingsValue> others;
    for (const SettingsValue &entry : user.values(installconstants::cutFilesKey())) {
        const QString owner = DesktopEntry::installationOf(entry.name);
        if (!owner.isEmpty() && !sameFolder(owner, folder))
            others.append(entry);
    }
    return others;
}

QStringList uninstallKeysOf(const QString &folder) {
    return {installconstants::uninstallKey(), ownUninstallKey(folder)};
}

QString uninstallKeyOf(const SettingsStore &machine, const QString &folder) {
    const QString first = installconstants::uninstallKey();
    // The plain key is used when it is free or already this folder's; otherwise the folder's own
    // key keeps a second installation from overwriting the first.
    if (machine.values(first).isEmpty() || belongsTo(machine, first, folder))
        return first;
    return ownUninstallKey(folder);
}

bool remove(const InstallPlaces &places, const QString &folder) {
    using namespace installconstants;
    SettingsStore user = places.user;
    SettingsStore machine = places.machine;
    const QList<SettingsValue> others = othersEntries(user, folder);
    // Rewriting CUT\FILES with only the other installations' entries drops this folder's entries
    // and keeps theirs.
    bool ok = user.replaceValues(cutFilesKey(), others);
    // CUT\DIR is cleared only when no other installation's shortcut records remain.
    if (others.isEmpty())
        ok = user.replaceValues(cutDirKey(), {}) && ok;
    const QString versionKey = settingskeys::versionKey(kVersion);
    if (sameFolder(user.text(versionKey, u"Dir"), folder))
        ok = user.remove(versionKey, u"Dir") && ok;
    for (const QString &key : uninstallKeysOf(folder))
        if (belongsTo(machine, key, folder))
            ok = machine.replaceValues(key, {}) && ok;
    return ok;
}

} // namespace installsettings

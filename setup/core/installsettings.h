#pragma once

#include "setup/core/installplaces.h"

#include <QString>

// The settings entries of an installation that the uninstaller takes away again.
namespace installsettings {

// Removes the shortcut records (CUT) of `folder`'s menu entries, the home folder `Dir` when it
// names `folder`, and the entry in the list of installed programs that belongs to `folder`. What
// other installations recorded, the user records, the default user and the options stay: they
// are the users' own. False when a store cannot be written.
bool remove(const InstallPlaces &places, const QString &folder);

// The menu entries listed in CUT\FILES that belong to other installations than `folder`.
QList<SettingsValue> othersEntries(const SettingsStore &user, const QString &folder);

// The key of `folder`'s entry in the list of installed programs: the installation's own, so a
// second installation of the same version into another folder does not take the first's. The
// first installation has "Uninstall\Velkora v. <version>"; another gets its folder appended.
QString uninstallKeyOf(const SettingsStore &machine, const QString &folder);
// The keys `folder`'s entry may have: the first installation's and the folder's own.
QStringList uninstallKeysOf(const QString &folder);

} // namespace installsettings

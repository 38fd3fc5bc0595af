#pragma once

#include "setup/core/installplaces.h"

#include <QString>

// The settings entries of an installation that the uninstaller takes away again.
namespace installsettings {

// Removes the shortcut records (CUT), the home folder `Dir` when it names `folder`, and the
// entry in the list of installed programs when it belongs to `folder`. The user records, the
// default user and the options stay: they are the users' own. False when a store cannot be
// written.
bool remove(const InstallPlaces &places, const QString &folder);

} // namespace installsettings

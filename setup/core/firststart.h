#pragma once

#include "common/settingsstore.h"

#include <QString>

// The first start of a user without settings: what the wizard writes for the installing user
// (home folder `Dir`, the built-in administrator, the default user), written by the program
// itself when it was installed by the system's package manager.
//
// A program folder with a writable Save folder is the user's home folder itself. A shared
// installation (no Save folder, or one the user cannot write) gets a home folder of the user's
// own, $XDG_DATA_HOME/velkora: links to every entry of the program folder and a Save folder for
// the user's files; later starts add links for entries a newer version brought.
//
// Returns the home folder in the settings afterwards; an existing `Dir` is kept as it is. Empty
// when the home folder or the settings cannot be written.
QString firstStartSettings(SettingsStore store, const QString &programFolder);

// The home folder of the user's own for a shared installation.
QString sharedInstallationHome();

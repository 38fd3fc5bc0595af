#pragma once

#include "common/settingsstore.h"

#include <QString>

// What an installation writes into the settings of the user who installs the program, shared by
// the installer and the build's staging of a development home.
namespace installdefaults {

// The built-in administrator (level 0) that every installation starts with. Its password is
// also the first default user, so the first start logs in without typing; the administrator
// changes it in the users window.
inline const QString kBuiltInPassword = QStringLiteral("velkora");
inline const QString kBuiltInDescription = QStringLiteral("Встроенный администратор");

// Writes the home folder `home` for program version `version` and, when no user record exists
// yet, the built-in administrator and the default user. False when the store cannot be written.
bool writeInstallation(SettingsStore store, const QString &home, const QString &version);

} // namespace installdefaults

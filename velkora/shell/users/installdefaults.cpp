/*
 * Writes the home folder for a program version into the settings and seeds the built-in
 * administrator and default user on a first installation only.
 */
#include "velkora/shell/users/installdefaults.h"

#include "common/settingskeys.h"
#include "velkora/shell/users/recordcipher.h"
#include "velkora/shell/users/userrecords.h"

namespace installdefaults {

bool writeInstallation(SettingsStore store, const QString &home, const QString &version) {
    if (!store.setValue(settingskeys::versionKey(version), u"Dir", home))
        return false;
    // Any existing record under USER means users were already set up, so a repeated installation
    // keeps them and the default user.
    if (!store.names(settingskeys::kUsers).isEmpty())
        return true;
    UserRecords users(store);
    return users.write(accesslevel::kBuiltIn, kBuiltInPassword, kBuiltInDescription) &&
           users.setWind(recordcipher::encipher(kBuiltInPassword).value_or(QString()));
}

} // namespace installdefaults

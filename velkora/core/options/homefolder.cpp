/*
 * Resolves the program's home folder in a fixed order: the explicit override, then the
 * VELKORA_HOME environment variable, then the stored Dir value of the given version.
 */
#include "velkora/core/options/homefolder.h"

#include "common/settingskeys.h"
#include "common/settingsstore.h"

QString homeFolder(const QString &override, const QString &version) {
    if (!override.isEmpty())
        return override;
    const QString fromEnvironment = qEnvironmentVariable("VELKORA_HOME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return SettingsStore::user().text(settingskeys::versionKey(version), u"Dir");
}

#include "setup/core/installsettings.h"

#include "common/settingskeys.h"
#include "setup/core/installconstants.h"

#include <QDir>
#include <QFileInfo>

namespace installsettings {
namespace {

bool sameFolder(const QString &a, const QString &b) {
    return !a.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

bool remove(const InstallPlaces &places, const QString &folder) {
    using namespace installconstants;
    SettingsStore user = places.user;
    SettingsStore machine = places.machine;
    bool ok = user.replaceValues(cutFilesKey(), {}) && user.replaceValues(cutDirKey(), {});
    const QString versionKey = settingskeys::versionKey(kVersion);
    if (sameFolder(user.text(versionKey, u"Dir"), folder))
        ok = user.remove(versionKey, u"Dir") && ok;
    const QString uninstaller = machine.text(uninstallKey(), u"UninstallString");
    if (sameFolder(QFileInfo(uninstaller).path(), folder))
        ok = machine.replaceValues(uninstallKey(), {}) && ok;
    return ok;
}

} // namespace installsettings

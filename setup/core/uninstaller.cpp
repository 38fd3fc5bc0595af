#include "setup/core/uninstaller.h"

#include "setup/core/desktopentry.h"
#include "setup/core/installconstants.h"
#include "setup/core/installlog.h"
#include "setup/core/installmessages.h"
#include "setup/core/installsettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

int depth(const QString &path) {
    return int(QDir::cleanPath(path).count(QLatin1Char('/')));
}

// Whether `path` lies below `folder` (both absolute), judged on the text: no "." or ".."
// component, and the folder as its beginning.
bool below(const QString &path, const QString &folder) {
    if (!QDir::isAbsolutePath(path) || folder.isEmpty())
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")))
        return false;
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(base);
}

// Removes the empty folders of `folders`, deepest first; the ones left are returned.
QStringList removeEmptyFolders(QStringList folders) {
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString &a, const QString &b) { return depth(a) > depth(b); });
    QStringList kept;
    for (const QString &folder : folders)
        if (QFileInfo(folder).isDir() && !QDir().rmdir(folder))
            kept.append(folder);
    return kept;
}

} // namespace

Uninstaller::Uninstaller(InstallPlaces places, QString folder)
    : mPlaces(std::move(places)), mFolder(QDir::cleanPath(folder)),
      mCanonicalFolder(QFileInfo(folder).canonicalFilePath()) {}

bool Uninstaller::hasLog() const {
    return InstallLog::read(mFolder + QLatin1Char('/') + installconstants::kLogName).has_value();
}

// Below the install folder both as written and as the file system resolves the folders on the
// way (a folder replaced by a link to elsewhere does not count as inside).
bool Uninstaller::inside(const QString &path) const {
    if (!below(path, mFolder) || mCanonicalFolder.isEmpty())
        return false;
    const QString parent = QFileInfo(QFileInfo(path).path()).canonicalFilePath();
    return parent == mCanonicalFolder || below(parent, mCanonicalFolder);
}

void Uninstaller::removeShortcuts() const {
    using namespace installconstants;
    const QString menu = QDir::cleanPath(mPlaces.menuPrograms);
    for (const QString &file : mPlaces.user.names(cutFilesKey())) {
        // Entries of another installation in the same program group stay (an entry written
        // before entries named their installation counts as this one's).
        const QString owner = DesktopEntry::installationOf(file);
        if (!owner.isEmpty() && QDir::cleanPath(owner) != mFolder)
            continue;
        if (below(file, menu) && file.endsWith(QStringLiteral(".desktop")))
            QFile::remove(file);
    }
    QStringList folders;
    for (const SettingsValue &folder : mPlaces.user.values(cutDirKey()))
        if (below(folder.data, menu))
            folders.append(folder.data);
    folders.removeDuplicates();
    removeEmptyFolders(folders);
}

Uninstaller::Result Uninstaller::uninstall() const {
    const QString logPath = mFolder + QLatin1Char('/') + installconstants::kLogName;
    const std::optional<InstallLog::Contents> log = InstallLog::read(logPath);
    Result result;
    if (!log) {
        result.message = installmessages::uninstallNoLog(mFolder);
        return result;
    }
    for (const QString &file : log->files) {
        if (!inside(file)) {
            result.refused.append(file);
            continue;
        }
        if (QDir::cleanPath(file) != logPath)
            QFile::remove(file);
    }
    QStringList folders;
    for (const QString &folder : log->folders) {
        if (inside(folder))
            folders.append(QDir::cleanPath(folder));
        else
            result.refused.append(folder);
    }
    result.kept = removeEmptyFolders(folders);
    removeShortcuts();
    installsettings::remove(mPlaces, mFolder);
    QFile::remove(logPath);
    QDir().rmdir(mFolder);
    result.done = true;
    return result;
}

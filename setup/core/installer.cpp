/*
 * Installs a distribution (a package plus an install list) into a folder. `Installer::install`
 * checks the distribution and the program group and then hands the work to `InstallRun`.
 * `InstallRun::run` goes through fixed steps: space check, folders, package and list written to
 * Temp, unpacking through the injected `Unpack`, logged folder creation, file copying, shortcuts
 * and settings. Every change goes through `InstallTransaction`: a failure or cancel after the
 * space check rolls back, and only the final commit keeps the changes. The observer receives
 * status and progress and is polled for cancellation.
 */
#include "setup/core/installer.h"

#include "common/pathci.h"
#include "setup/core/desktopentry.h"
#include "setup/core/installconstants.h"
#include "setup/core/installlist.h"
#include "setup/core/installlog.h"
#include "setup/core/installmessages.h"
#include "setup/core/installsettings.h"
#include "setup/core/installtransaction.h"
#include "setup/package/packagefile.h"
#include "velkora/shell/users/installdefaults.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

namespace {

using namespace installconstants;

// The menu shortcuts of an installation: the place in the group, the name, the target below the
// install folder, the value name of its folder in CUT\DIR (none: not recorded) and its icon.
struct ShortcutRow {
    QString place;
    QString name;
    QString target;
    QString dirValue;
    QString icon;
    bool document;
};

// The order of the rows is the order in which shortcuts are written. A row without dirValue has
// its file recorded but not its folder.
const QList<ShortcutRow> &shortcutRows() {
    static const QList<ShortcutRow> rows = {
        {{},
         QStringLiteral("Velkora"),
         QStringLiteral("Velkora"),
         QStringLiteral("4"),
         QStringLiteral("velkora.svg"),
         false},
        {{},
         QStringLiteral("Удаление программы"),
         kUninstaller,
         QStringLiteral("3"),
         QStringLiteral("uninstall.svg"),
         false},
        {QStringLiteral("Справка"),
         QStringLiteral("Работа с УСД4100"),
         QStringLiteral("Help/DCU.html"),
         QStringLiteral("2"),
         {},
         true},
        {QStringLiteral("Справка"),
         QStringLiteral("Графики нагрузки"),
         QStringLiteral("Help/Graph.html"),
         {},
         {},
         true},
        {QStringLiteral("Справка"),
         QStringLiteral("Справка по программе"),
         QStringLiteral("Help/velkora.html"),
         QStringLiteral("1"),
         {},
         true},
    };
    return rows;
}

// Program permissions are used for the package, which runPackage executes; data permissions are
// used for the list and the desktop files.
constexpr QFile::Permissions kProgramPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
    QFile::ReadOther | QFile::ExeOther;
constexpr QFile::Permissions kDataPermissions =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The entry of `folder` named `name` without regard to case, or empty.
QString entryOf(const QString &folder, const QString &name) {
    // The file is looked up without regard to case; a folder of that name does not count.
    const QString path = pathci::resolve(folder, name);
    return QFileInfo(path).isFile() ? path : QString();
}

// One run of the installation.
class InstallRun {
public:
    // The folder is cleaned once, and Temp and the backup folder are derived from it. The run
    // keeps references to places, distribution and observer, so these must outlive it.
    InstallRun(const InstallPlaces &places, const Distribution &distribution, const QString &folder,
               const QString &group, InstallObserver &observer)
        : mPlaces(places), mDistribution(distribution), mFolder(QDir::cleanPath(folder)),
          mGroup(group), mObserver(observer), mTemp(mFolder + QLatin1Char('/') + kTempFolder),
          mChanges(mFolder + QLatin1Char('/') + kBackupFolder),
          mList(InstallList::parse(distribution.list)) {}

    InstallResult run(const Installer::FreeSpace &freeSpace, const Installer::Unpack &unpack);

private:
    InstallResult fail(InstallOutcome outcome, const QString &message);
    bool prepareFolders();
    bool writeResources();
    bool createFolders();
    // The file gauge's run; the name of the file that failed, or nothing.
    std::optional<QString> copyFiles(int &copied);
    bool createShortcuts();
    bool writeSettings();

    const InstallPlaces &mPlaces;
    const Distribution &mDistribution;
    const QString mFolder;
    const QString mGroup;
    InstallObserver &mObserver;
    const QString mTemp;
    InstallTransaction mChanges;
    const InstallList mList;
    InstallLog mLog;
    // Set by copyFiles, whose return value can only tell a failed file apart from no failure.
    bool mCancelled = false;
    QList<SettingsValue> mShortcutFiles;
    QList<SettingsValue> mShortcutFolders;
};

// Rolls back everything done so far before reporting, so no failure path leaves partial changes.
InstallResult InstallRun::fail(InstallOutcome outcome, const QString &message) {
    mChanges.rollback();
    return {outcome, message};
}

bool InstallRun::prepareFolders() {
    if (!mChanges.makeFolder(mFolder))
        return false;
    // A Temp folder left from an earlier run is removed, so the unpacking starts in an empty
    // folder.
    if (QFileInfo::exists(mTemp))
        QDir(mTemp).removeRecursively();
    mChanges.addScratchFolder(mTemp);
    return QDir().mkpath(mTemp) && mChanges.makeFolder(mFolder + QLatin1Char('/') + kSaveFolder);
}

bool InstallRun::writeResources() {
    mObserver.status(installmessages::kCopyResource);
    mObserver.stepProgress(1, 3);
    // The package is written with program permissions because runPackage starts it as a program.
    if (!mChanges.writeFile(mTemp + QLatin1Char('/') + kPackageName, mDistribution.package,
                            kProgramPermissions))
        return false;
    mObserver.stepProgress(2, 3);
    if (!mChanges.writeFile(mTemp + QLatin1Char('/') + kListName, mDistribution.list,
                            kDataPermissions))
        return false;
    mObserver.stepProgress(3, 3);
    mObserver.pause(500);
    return true;
}

bool InstallRun::createFolders() {
    mObserver.status(installmessages::kCreateFolders);
    const QString logPath = mFolder + QLatin1Char('/') + kLogName;
    // The log is created before any listed folder, so every folder made afterwards can be appended
    // to it for the uninstaller.
    if (!mChanges.claim(logPath) || !mLog.create(logPath))
        return false;
    for (const QString &entry : mList.folders()) {
        const QString path = pathci::resolve(mFolder, entry);
        // A folder that cannot be created is not logged; its files then fail to copy.
        if (mChanges.makeFolder(path) && !mLog.append(path))
            return false;
    }
    return true;
}

std::optional<QString> InstallRun::copyFiles(int &copied) {
    mObserver.status(installmessages::kCopyFiles);
    const int total = int(mList.files().size());
    mObserver.fileProgress(QString(), 0, total);
    // The separator line comes first, then the log's own path, so the log lists itself among the
    // files. A failure here is reported under the log's name.
    if (!mLog.append(kCopyFilesLine) || !mLog.append(mFolder + QLatin1Char('/') + kLogName))
        return kLogName;
    for (const InstallList::File &file : mList.files()) {
        // Cancellation is checked before each file. It returns no name but sets mCancelled, so run
        // can tell a cancel apart from success.
        if (!mObserver.carryOn()) {
            mCancelled = true;
            return std::nullopt;
        }
        const QString name = file.name.toLower();
        mObserver.fileProgress(name, copied, total);
        const QString source = entryOf(mTemp, file.name);
        // For example, with 40 files listed and 2 missing from Temp, copied reaches 38, and run
        // then reports notAllCopied.
        if (source.isEmpty())
            continue; // not unpacked: counted short, reported below
        const QString target = pathci::resolve(mFolder, file.destination);
        if (!mChanges.copyFile(source, target) || !mLog.append(target))
            return name;
        mObserver.fileProgress(name, ++copied, total);
    }
    return std::nullopt;
}

bool InstallRun::createShortcuts() {
    mObserver.status(installmessages::kCreateIcons);
    // The group "A\B" becomes menuPrograms/A/B.
    const QString group =
        mPlaces.menuPrograms + QLatin1Char('/') + groupFolders(mGroup).join(QLatin1Char('/'));
    for (const ShortcutRow &row : shortcutRows()) {
        // A row whose target is not installed records neither its file nor its folder.
        const QString target = entryOf(mFolder, row.target);
        if (target.isEmpty())
            continue; // nothing to start: no shortcut
        const QString place = row.place.isEmpty() ? group : group + QLatin1Char('/') + row.place;
        DesktopEntry entry{row.name,
                           target,
                           QFileInfo(target).path(),
                           row.icon.isEmpty() ? QString() : entryOf(mFolder, row.icon),
                           row.document,
                           {},
                           mFolder};
        // The program of this installation starts with this installation's home folder, also
        // when another installation wrote the settings' Dir last.
        if (row.target == kProductName)
            entry.arguments = QStringList{QStringLiteral("--home"), mFolder};
        // A reinstall into the same folder overwrites its own entry file, while an entry of
        // another installation gets a numbered name.
        const QString file = DesktopEntry::fileFor(place, row.name, mFolder);
        if (!mChanges.makeFolder(place) ||
            !mChanges.writeFile(file, entry.text(), kDataPermissions))
            return false;
        // Files are recorded with empty values; folders are recorded under the row's dirValue.
        mShortcutFiles.append({file, QString()});
        if (!row.dirValue.isEmpty())
            mShortcutFolders.append({row.dirValue, place});
    }
    return true;
}

bool InstallRun::writeSettings() {
    SettingsStore user = mPlaces.user;
    SettingsStore machine = mPlaces.machine;
    // The entries of other installations stay listed beside this one's.
    const bool written =
        user.replaceValues(cutFilesKey(),
                           installsettings::othersEntries(user, mFolder) + mShortcutFiles) &&
        user.replaceValues(cutDirKey(), mShortcutFolders);
    mObserver.status(installmessages::kRegister);
    const QString uninstall = installsettings::uninstallKeyOf(machine, mFolder);
    // The writes short-circuit at the first failure, and then this folder's settings are removed
    // again.
    if (written && installdefaults::writeInstallation(user, mFolder, kVersion) &&
        machine.setValue(uninstall, u"DisplayName", kDisplayName) &&
        machine.setValue(uninstall, u"UninstallString", mFolder + QLatin1Char('/') + kUninstaller))
        return true;
    installsettings::remove(mPlaces, mFolder);
    return false;
}

InstallResult InstallRun::run(const Installer::FreeSpace &freeSpace,
                              const Installer::Unpack &unpack) {
    // A negative result means the space is unknown and does not refuse. For example, 10,000,000
    // free bytes is below 14,000,000 and refuses the installation. The refusal comes before any
    // change, so nothing needs to be rolled back.
    const qint64 free = freeSpace(mFolder);
    if (free >= 0 && free < kRequiredBytes)
        return {InstallOutcome::Refused, installmessages::notEnoughSpace(free)};
    if (!prepareFolders())
        return fail(InstallOutcome::Failed, installmessages::folderRefused(mFolder));
    if (!writeResources())
        return fail(InstallOutcome::Failed, installmessages::copyFailed(kPackageName));
    if (!mObserver.carryOn())
        return fail(InstallOutcome::Cancelled, {});
    mObserver.status(installmessages::kCopyTemporary);
    mObserver.unpacking(true);
    // The unpacking result is not checked; files that were not unpacked show up in the copy count.
    unpack(mTemp + QLatin1Char('/') + kPackageName, mTemp);
    mObserver.unpacking(false);
    mObserver.pause(500);
    if (!createFolders())
        return fail(InstallOutcome::Failed, installmessages::copyFailed(kLogName));
    int copied = 0;
    if (const std::optional<QString> failed = copyFiles(copied))
        return fail(InstallOutcome::Failed, installmessages::copyFailed(*failed));
    if (mCancelled)
        return fail(InstallOutcome::Cancelled, {});
    // No carryOn check follows this point.
    mObserver.cancelClosed();
    mObserver.pause(500);
    mObserver.status(installmessages::kRemoveTemporary);
    // Temp is removed before the count is checked, so it is gone whether or not every file was
    // copied.
    QDir(mTemp).removeRecursively();
    if (copied < mList.files().size())
        return fail(InstallOutcome::Failed, installmessages::notAllCopied());
    if (!createShortcuts() || !writeSettings())
        return fail(InstallOutcome::Failed, installmessages::settingsFailed());
    // Only here do the changes of the transaction become permanent.
    mChanges.commit();
    mObserver.pause(500);
    return {InstallOutcome::Installed, {}};
}

} // namespace

// Returns empty when the distribution is whole. Otherwise it gives the damaged message naming the
// list's error, the package's error, "kxinst" for a package without payload, or the first listed
// file missing from the package (names compared without regard to case).
QString checkDistribution(const Distribution &distribution) {
    const InstallList list = InstallList::parse(distribution.list);
    if (!list.ok())
        return installmessages::damaged(list.error());
    QBuffer buffer;
    buffer.setData(distribution.package);
    buffer.open(QIODevice::ReadOnly);
    const packagefile::Contents contents = packagefile::read(buffer);
    if (!contents.ok() || !contents.hasPayload)
        return installmessages::damaged(contents.ok() ? QStringLiteral("kxinst") : contents.error);
    for (const InstallList::File &file : list.files()) {
        const bool packed =
            std::any_of(contents.entries.cbegin(), contents.entries.cend(), [&](const auto &entry) {
                return entry.name.compare(file.name, Qt::CaseInsensitive) == 0;
            });
        if (!packed)
            return installmessages::damaged(file.name);
    }
    return {};
}

// Backslashes count as separators and empty parts are dropped. Any part that is "." or ".." after
// trimming rejects the whole group. For example, "Tools\Group" gives [Tools, Group], while
// "a/../b" gives an empty list, just as an empty group does.
QStringList groupFolders(const QString &group) {
    QString slashed = group;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.trimmed() == QStringLiteral(".") || part.trimmed() == QStringLiteral(".."))
            return {};
    return parts;
}

Installer::Installer(InstallPlaces places, FreeSpace freeSpace, Unpack unpack)
    : mPlaces(std::move(places)), mFreeSpace(std::move(freeSpace)), mUnpack(std::move(unpack)) {}

InstallResult Installer::install(const Distribution &distribution, const QString &folder,
                                 const QString &group, InstallObserver &observer) const {
    // Both checks run before any change, so their failures need no rollback.
    if (const QString damaged = checkDistribution(distribution); !damaged.isEmpty())
        return {InstallOutcome::Failed, damaged};
    if (groupFolders(group).isEmpty())
        return {InstallOutcome::Failed, installmessages::folderRefused(group)};
    InstallRun run(mPlaces, distribution, folder, group, observer);
    return run.run(mFreeSpace, mUnpack);
}

// The install folder may not exist yet, so the path is shortened to its nearest existing folder.
// For example, a missing /opt/x/y is checked as /opt/x and then /opt. The loop stops at the root,
// whose path() is itself.
qint64 Installer::systemFreeSpace(const QString &folder) {
    QString existing = QDir::cleanPath(folder);
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// Runs the package with the target folder as its only argument and its own folder as the working
// folder, returning once it has finished or failed to start.
void Installer::runPackage(const QString &package, const QString &target) {
    QProcess process;
    process.setProgram(package);
    process.setArguments({target});
    process.setWorkingDirectory(QFileInfo(package).path());
    QEventLoop loop;
    // The connection is made before start, so a quick finish still quits the loop.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    // A package that cannot be started unpacks nothing: the count of copied files tells.
    if (!process.waitForStarted() || process.state() == QProcess::NotRunning)
        return;
    // The local event loop runs until the process reports finished.
    loop.exec();
}

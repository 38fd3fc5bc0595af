#pragma once

#include "setup/core/installplaces.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// What the copying page shows and asks while an installation runs. Every call comes from the
// thread that runs the installation; the defaults show nothing and never cancel.
class InstallObserver {
public:
    virtual ~InstallObserver() = default;
    virtual void status(const QString &text) {}
    // The step bar of the temporary files.
    virtual void stepProgress(int done, int total) {}
    // The file gauge: the file being copied, files done of all the list names.
    virtual void fileProgress(const QString &name, int done, int total) {}
    // The package unpacks itself (the wait window is up while `running`).
    virtual void unpacking(bool running) {}
    // A pause the user may watch (status lines stay readable).
    virtual void pause(int milliseconds) {}
    // Asked before each file and once after the package is written: false cancels now.
    virtual bool carryOn() { return true; }
    // From here on the installation cannot be cancelled.
    virtual void cancelClosed() {}
};

// The distribution the wizard carries: the package and the install list.
struct Distribution {
    QByteArray package;
    QByteArray list;
};

enum class InstallOutcome { Installed, Refused, Failed, Cancelled };

struct InstallResult {
    InstallOutcome outcome = InstallOutcome::Failed;
    QString message; // the message to show; empty when installed or cancelled
};

// Checks the distribution before anything is written: the install list is sound (no entry
// leaving the install folder), the package's table reads, and every file the list names is
// packed (without regard to case). Empty when sound, else the message to show.
QString checkDistribution(const Distribution &distribution);

// The program group's menu folders ("Velkora 2.1.0.0", "Фирма\Velkora 2.1.0.0"); empty when the
// group is empty or has a "." or ".." component.
QStringList groupFolders(const QString &group);

// The installation of the copying page: free space, temporary folder, package, folders, files
// in the list's order, install.log, shortcuts, settings. A failure or a cancel undoes every
// change to files and settings; the install folder is left only when it existed before.
class Installer {
public:
    // Free bytes on the drive of `folder`, or -1 when unknown.
    using FreeSpace = std::function<qint64(const QString &folder)>;
    // Runs the package file with the target folder and waits for it.
    using Unpack = std::function<void(const QString &package, const QString &target)>;

    explicit Installer(InstallPlaces places, FreeSpace freeSpace = systemFreeSpace,
                       Unpack unpack = runPackage);

    InstallResult install(const Distribution &distribution, const QString &folder,
                          const QString &group, InstallObserver &observer) const;

    static qint64 systemFreeSpace(const QString &folder);
    // The package as a separate process: `"<package>" <target>`, in the package's folder.
    static void runPackage(const QString &package, const QString &target);

private:
    InstallPlaces mPlaces;
    FreeSpace mFreeSpace;
    Unpack mUnpack;
};

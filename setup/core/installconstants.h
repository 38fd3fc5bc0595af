#pragma once

#include "common/settingskeys.h"

#include <QString>

// The fixed facts of an installation of Velkora, shared by the wizard, the uninstaller and the
// first start of a system-wide installation. The built-in administrator is in
// velkora/shell/users/installdefaults.h.
namespace installconstants {

inline const QString kVersion = QStringLiteral(VELKORA_VERSION);
inline const QString kProductName = QStringLiteral("Velkora");
inline const QString kTitle =
    QStringLiteral("Программа обслуживания многофункциональных счетчиков электроэнергии");

// The default install folder below the program-files folder, and the default program group.
inline QString defaultFolderName() {
    return QStringLiteral("ORBELIN/Velkora ") + kVersion;
}
inline QString defaultGroup() {
    return QStringLiteral("Velkora ") + kVersion;
}

// Free space the installation needs on the install folder's drive.
inline constexpr qint64 kRequiredBytes = 14'000'000;

// Files of an installation: the log for the uninstaller, the wizard's temporary folder with the
// package and the install list written into it, and the uninstaller.
inline const QString kLogName = QStringLiteral("install.log");
inline const QString kTempFolder = QStringLiteral("Temp");
inline const QString kPackageName = QStringLiteral("kxinst");
inline const QString kListName = QStringLiteral("kxinst.ini");
inline const QString kBackupFolder = QStringLiteral(".velkora-replaced");
inline const QString kUninstaller = QStringLiteral("velkora-uninstall");
inline const QString kSaveFolder = QStringLiteral("Save");
// The line of install.log between the folders and the files.
inline const QString kCopyFilesLine = QStringLiteral("Copy files:");

// Settings written for the uninstaller: the shortcut files and their folders.
inline QString cutFilesKey() {
    return settingskeys::versionKey(kVersion) + QStringLiteral("\\CUT\\FILES");
}
inline QString cutDirKey() {
    return settingskeys::versionKey(kVersion) + QStringLiteral("\\CUT\\DIR");
}
// The entry in the list of installed programs (settings of the local machine).
inline const QString kDisplayName = QStringLiteral("Velkora v. ") + kVersion;
inline QString uninstallKey() {
    return QStringLiteral("Uninstall\\") + kDisplayName;
}

} // namespace installconstants

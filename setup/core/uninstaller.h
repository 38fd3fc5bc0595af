#pragma once

#include "setup/core/installplaces.h"

#include <QString>
#include <QStringList>

// Takes an installation away again: the files install.log lists, then its folders when they are
// empty, the menu shortcuts and their folders, the settings entries of the installation, the log
// itself and the install folder when nothing is left in it. It never removes a path outside the
// install folder (nor a shortcut outside the menu's programs folder), whatever the log and the
// settings say, and never a file the log does not list, so the users' files in Save stay.
class Uninstaller {
public:
    Uninstaller(InstallPlaces places, QString folder);

    struct Result {
        bool done = false;
        QString message;     // why nothing was removed, when not done
        QStringList kept;    // folders of the installation left because they are not empty
        QStringList refused; // log lines naming a path outside the install folder
    };

    // False when the folder holds no readable install.log.
    bool hasLog() const;
    Result uninstall() const;

    const QString &folder() const { return mFolder; }

private:
    bool inside(const QString &path) const;
    void removeShortcuts() const;

    InstallPlaces mPlaces;
    QString mFolder;
    QString mCanonicalFolder;
};

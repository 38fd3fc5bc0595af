#pragma once

#include "common/settingsstore.h"

#include <QString>

// Where an installation puts things on this machine: the program-files folder, the menu's
// programs folder (XDG applications), the settings of the installing user and of the local
// machine (the list of installed programs). As root the system-wide places, else the user's.
struct InstallPlaces {
    QString programFiles; // ~/.local/opt, or /opt as root
    QString menuPrograms; // $XDG_DATA_HOME/applications, or /usr/local/share/applications
    SettingsStore user{QString()};
    SettingsStore machine{QString()}; // $VELKORA_MACHINE_SETTINGS, /etc/Dorvan as root, else user

    static InstallPlaces current();

    // The default install folder: programFiles + the default folder name.
    QString defaultFolder() const;
};

#pragma once

#include <QElapsedTimer>
#include <QString>

// How the program was started: a home folder that overrides the settings (development runs and
// tests), and whether to report the time from start to the shown main window and end there.
struct StartOptions {
    QString home;
    bool measureStartup = false;
    QElapsedTimer started; // running since the process began
};

// The program from the splash to the end of the message loop; the exit code.
int runShell(const StartOptions &options);

// The home folder: the option, else $VELKORA_HOME, else the value `Dir` of this program version
// in the settings (empty when missing).
QString homeFolder(const StartOptions &options);

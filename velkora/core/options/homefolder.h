#pragma once

#include <QString>

// The home folder of the program: `override` when not empty (the --home option), else
// $VELKORA_HOME, else the value `Dir` of program version `version` in the current user's settings
// (empty when missing).
QString homeFolder(const QString &override, const QString &version);

#pragma once

#include "metersim/virtualmeter.h"

#include <optional>
#include <QStringList>

// The command line of velkora-metersim.
struct MeterSimOptions {
    VirtualMeterOptions meter;
    QString logPath; // "-": standard error
    QString help;    // set when --help was asked: print it and do nothing else

    // Nothing, with the reason in `error`, when the line is not usable.
    static std::optional<MeterSimOptions> parse(const QStringList &arguments, QString *error);
};

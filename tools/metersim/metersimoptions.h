#pragma once

#include "metersim/virtualmeter.h"

#include <optional>
#include <QStringList>

// The command line of velkora-metersim.
struct MeterSimOptions {
    VirtualMeterOptions meter;
    QString logPath; // "-": standard error

    // Nothing, with the reason (or the help text) in `error`, when the line is not usable.
    static std::optional<MeterSimOptions> parse(const QStringList &arguments, QString *error);
};

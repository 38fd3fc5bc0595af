#pragma once

#include "metersim/virtualmeter.h"

#include <optional>
#include <QStringList>

// The command line of velkora-metersim.
struct MeterSimOptions {
    VirtualMeterOptions meter;
    QString logPath;     // "-": standard error
    QString help;        // set when --help was asked: print it and do nothing else
    QString replayTrace; // --replay: answer with the answers of this trace instead of a table
    int count = 1;       // --count: this many meters, each on a line of its own (MeterFleet)
    bool sameIdentifier = false; // --same-id: all of them with the table's identifier

    // The most meters one process serves.
    static constexpr int kMaxCount = 256;

    // The meter type of IEC 62056-21 proper (OBIS codes, the exclusive-or BCC).
    static inline const QString kStandardType = QStringLiteral("iec-standard");

    // Nothing, with the reason in `error`, when the line is not usable.
    static std::optional<MeterSimOptions> parse(const QStringList &arguments, QString *error);
};

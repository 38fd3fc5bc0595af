#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <functional>

// The data read from the collector, split into one record per polled meter: each block begins
// with the word NUMBER; its first line "NUMBER(n)" gives the record's number, its third line
// "MTYPE(type)" (when the block has more than three lines) the meter type, and the whole block is
// the record's list.
struct CollectorSplit {
    TemplateList meters;
    // The blocks that do not begin with "NUMBER(…)": "блок N: first line".
    QStringList unsplit;
    bool aborted = false;
};

namespace collectordata {

// Called after each occurrence of NUMBER with its position; false stops the split (aborted, no
// meters).
using Progress = std::function<bool(qsizetype position)>;

CollectorSplit split(const QString &data, const Progress &progress = {});

} // namespace collectordata

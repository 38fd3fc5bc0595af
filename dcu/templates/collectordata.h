#pragma once

#include "dcu/templates/passwordtemplate.h"

#include <functional>

// The data read from the collector, split into one record per polled meter: each block begins
// with the word NUMBER; its first line "NUMBER(n)" gives the record's number, its third line
// "MTYPE(type)" (when the block has more than three lines) the meter type, and the whole block is
// the record's list. A block that names no number (data without NUMBER, or the text before the
// first one) is a record too, captioned "Ошибка!", holding its text.
struct CollectorSplit {
    TemplateList meters;
    bool aborted = false;
};

namespace collectordata {

// Called after each occurrence of NUMBER with its position; false stops the split (aborted, no
// meters).
using Progress = std::function<bool(qsizetype position)>;

CollectorSplit split(const QString &data, const Progress &progress = {});

} // namespace collectordata

#pragma once

#include "velkora/core/layouts/stream/streamerror.h"
#include "velkora/core/layouts/stream/streamrecord.h"

#include <QByteArrayView>

#include <vector>

// Splits a component stream into its records: "TPF0" and a component body each, up to the end of
// the data, with nothing before, between or after them. It checks the encoding only; which classes
// and properties exist is the business of the objects the records are applied to.
// The largest layout stream file read (a shipped .mtr or .rep is under 100 KB); larger files,
// pipes and devices are refused before reading.
inline constexpr qint64 kMaxLayoutFileBytes = 16 * 1024 * 1024;

class StreamParser {
public:
    // `data` must outlive the parser.
    explicit StreamParser(QByteArrayView data) : mData(data) {}

    bool atEnd() const { return mPosition >= mData.size(); }
    qint64 position() const { return mPosition; }
    // The record at the current position; after an error the parser is of no further use.
    StreamResult<StreamRecord> next();

    // Every record of `data`, or the first error.
    static StreamResult<std::vector<StreamRecord>> parseAll(QByteArrayView data);

private:
    QByteArrayView mData;
    qint64 mPosition = 0;
};

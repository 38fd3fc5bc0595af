#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A recorded exchange to be played again by the virtual meter: the host's frames in order, each
// with the meter's answers that followed it and when they came. Read from a trace written by
// velkora-cli --trace or saved from the exchange monitor, lines read by TraceLine
// (meterlink/traceline.h):
//   HH:MM:SS.mmm +SECONDS MARK TEXT
// MARK ">" a frame the host sent, "<" a chunk the host received, "#" any other event (ignored);
// TEXT names control bytes in angle brackets (<STX>) as the line monitor does.
struct ReplayTrace {
    struct Answer {
        QByteArray bytes;
        qint64 afterUs; // after the host frame it answers
    };
    struct Step {
        QByteArray hostFrame;
        int line = 0; // the trace line of the host frame
        QList<Answer> answers;
    };
    QList<Step> steps;

    struct Result;
    // The trace of `text` (UTF-8); a line that is no trace line gives no trace and an error
    // naming `origin` and the line: "trace.txt:3: not a trace line ...". So does a trace without
    // any host frame.
    static Result parse(const QByteArray &text, const QString &origin);
    // The largest trace read: a monitor or --trace log of a long session is far smaller.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
    // A trace file; a missing, special (pipe, device) or larger file gives its error at once.
    static Result load(const QString &path);
};

struct ReplayTrace::Result {
    std::optional<ReplayTrace> trace;
    QString error;
};

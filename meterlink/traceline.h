#pragma once

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTime>

// One line of an exchange trace, the one format that velkora-cli --trace and the exchange
// monitor write and that the virtual meter's replay reads:
//   HH:MM:SS.mmm +SECONDS MARK TEXT
// the wall-clock time, the seconds since the trace began (three decimals), MARK ">" a frame the
// host sent, "<" a chunk it received, "#" anything else. The TEXT of a frame or chunk is its bytes
// as the line monitor shows them: control bytes by name in angle brackets (`<STX>`), everything
// else as Windows-1251 text; a "<" byte that would read back as such a name is written `<LT>`.
// The TEXT of a "#" line is a note, its control characters named the same way so that it stays
// one line. A trace is UTF-8, one line per event, each ended by LF.
struct TraceLine {
    enum class Mark : char { Sent = '>', Received = '<', Note = '#' };
    // Why a line was refused.
    enum class Fault { NotATraceLine, NoWindows1251Form };

    qint64 sinceUs = 0; // since the trace began
    Mark mark = Mark::Note;
    QByteArray bytes; // of a frame or chunk
    QString note;     // of a "#" line, as written

    // The line of the frame or chunk `bytes` (mark Sent or Received), without its line end.
    static QString ofBytes(QTime wallTime, qint64 sinceMs, Mark mark, QByteArrayView bytes);
    // The "#" line of `note`, without its line end.
    static QString ofNote(QTime wallTime, qint64 sinceMs, QStringView note);

    // The line read back (a CR at its end is ignored); nothing when it is no trace line, with
    // the reason in `fault` when given.
    static std::optional<TraceLine> parse(const QString &line, Fault *fault = nullptr);
    // The reason as the replay reports it ("not a trace line (HH:MM:SS.mmm ...)").
    static QString describe(Fault fault);

    // The TEXT of a frame or chunk, and its bytes again: "<SOH>R1<STX>..." back to 01 52 31 02.
    // Nothing when a character has no Windows-1251 form.
    static QString textOf(QByteArrayView bytes);
    static std::optional<QByteArray> bytesOf(QStringView text);
};

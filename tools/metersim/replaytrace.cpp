/*
 * Builds a ReplayTrace from trace text, one line at a time through TraceLine. A ">" line opens a
 * new step with the host frame and its line number. A "<" line becomes an answer of the latest
 * step, with its delay after that frame. Other marks are skipped. The first unreadable line stops
 * the parse with origin and line number.
 */
#include "metersim/replaytrace.h"

#include "common/safefile.h"
#include "meterlink/traceline.h"

namespace {

QString fault(const QString &origin, int line, const QString &why) {
    return QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(why);
}

} // namespace

ReplayTrace::Result ReplayTrace::parse(const QByteArray &text, const QString &origin) {
    ReplayTrace trace;
    // Holds the time of the latest host frame; answer delays are measured from it. A frame at
    // 1000000 and a chunk at 1250000 give an afterUs of 250000.
    qint64 frameUs = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]);
        // Blank lines, and the lone '\r' left by a CRLF blank line, are skipped without any check.
        if (line.isEmpty() || line == QStringLiteral("\r"))
            continue;
        const int lineNo = int(n + 1);
        TraceLine::Fault why{};
        const std::optional<TraceLine> read = TraceLine::parse(line, &why);
        if (!read)
            return {std::nullopt, fault(origin, lineNo, TraceLine::describe(why))};
        // A later ">" always starts a new step, so the answers that follow belong only to the
        // nearest host frame before them.
        if (read->mark == TraceLine::Mark::Sent) {
            trace.steps.append({read->bytes, lineNo, {}});
            frameUs = read->sinceUs;
        } else if (read->mark == TraceLine::Mark::Received && !trace.steps.isEmpty()) {
            // Chunks before the first host frame answer nothing of the host's.
            trace.steps.last().answers.append(
                {read->bytes, std::max<qint64>(0, read->sinceUs - frameUs)});
        }
    }
    // Refused because the engine always needs a first frame to compare against and to restart
    // from.
    if (trace.steps.isEmpty())
        return {std::nullopt, origin + QStringLiteral(": no frame of the host (\">\")")};
    return {std::move(trace), QString()};
}

ReplayTrace::Result ReplayTrace::load(const QString &path) {
    // A pipe or a device is refused before it is opened: it could wait forever or never end.
    const FileContent read = readFileLimited(path, kMaxFileBytes);
    if (!read.result.ok()) {
        // An oversized file is reported with the limit in bytes; every other failure uses its own
        // description.
        const QString why = read.result.error == FileResult::Error::TooLarge
                                ? QStringLiteral("larger than %1 bytes").arg(kMaxFileBytes)
                                : read.result.describe();
        return {std::nullopt, QStringLiteral("%1: %2").arg(path, why)};
    }
    return parse(read.bytes, path);
}

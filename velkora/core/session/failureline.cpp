#include "velkora/core/session/failureline.h"

namespace {

const QString kSeparator = QStringLiteral("~~~");

// "(ERR12" reads as a text cut short; the meter sent "(ERR12)".
QString closedReason(QString reason) {
    if (reason.startsWith(QLatin1Char('(')) && !reason.endsWith(QLatin1Char(')')))
        reason += QLatin1Char(')');
    return reason;
}

} // namespace

FailureLine FailureLine::parse(const QString &line) {
    const qsizetype at = line.indexOf(kSeparator);
    if (at < 0)
        return {line, QString()};
    return {line.left(at), closedReason(line.mid(at + kSeparator.size()))};
}

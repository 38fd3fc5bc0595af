/*
 * Renders one read's answer lines and failures either as the parameter list text or as a JSON
 * object. Both paths format the answers against the meter description. The JSON keeps each
 * answer's raw and formatted values, lists the malformed lines separately, and splits each failure
 * line into request and reason through FailureLine.
 */
#include "readoutput.h"

#include "common/description/answerlines.h"
#include "velkora/core/paramlist/paramlistfill.h"
#include "velkora/core/session/failureline.h"

#include <QJsonArray>

namespace {

QJsonArray failuresJson(const QStringList &failures) {
    QJsonArray out;
    for (const QString &failure : failures) {
        // One object per failure line, in the order of the list.
        const auto [request, reason] = splitFailure(failure);
        out.append(
            QJsonObject{{QStringLiteral("request"), request}, {QStringLiteral("reason"), reason}});
    }
    return out;
}

} // namespace

std::pair<QString, QString> splitFailure(const QString &failure) {
    const FailureLine line = FailureLine::parse(failure);
    return {line.request, line.reason};
}

QString readText(const MeterDescription &description, const ReadOutput &read) {
    const ParamListFill fill(description, formatAnswers(description, read.lines), read.failures);
    // An empty parameter list gives an empty string rather than a lone line break.
    return fill.lines().isEmpty() ? QString() : fill.text() + QLatin1Char('\n');
}

QJsonObject readJson(const MeterDescription &description, const ReadOutput &read) {
    const FormattedAnswers formatted = formatAnswers(description, read.lines);
    QJsonArray lines;
    for (const FormattedAnswer &answer : formatted.answers)
        lines.append(QJsonObject{
            {QStringLiteral("address"), answer.address},
            {QStringLiteral("raw"), answer.raw},
            {QStringLiteral("formatted"), QJsonArray::fromStringList(answer.formatted)}});
    // The identifier is passed through as the read holds it; lines and malformed both come from
    // the same formatting pass.
    return {{QStringLiteral("port"), read.port},
            {QStringLiteral("meterType"), read.meterType},
            {QStringLiteral("identifier"), read.identifier},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("failures"), failuresJson(read.failures)},
            {QStringLiteral("malformed"), QJsonArray::fromStringList(formatted.malformed)}};
}

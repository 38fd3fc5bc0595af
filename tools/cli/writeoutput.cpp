/*
 * Builds the result of a list write and renders it. of() works from the lines sent and the
 * driver's failure lines; interrupted() copies a tracker's outcome after a write cut short. Either
 * result is rendered by writeText() as a report or by writeJson() as an object; port, meter type
 * and identifier are left for the caller to fill in.
 */
#include "writeoutput.h"

#include "readoutput.h"

#include <QJsonArray>

WriteOutput WriteOutput::of(const QStringList &sent, const QStringList &failures) {
    WriteOutput out;
    out.accepted = sent;
    for (const QString &failure : failures) {
        // splitFailure() gives the request and reason. removeOne() drops only the first equal
        // line, so sent {"A(1)", "A(1)"} with one failure for A(1) leaves one A(1) accepted; a
        // refused request that was never sent removes nothing.
        out.refused.append(splitFailure(failure));
        // The same line may have been sent twice: only one of them was refused.
        out.accepted.removeOne(out.refused.last().first);
    }
    return out;
}

WriteOutput WriteOutput::interrupted(const WriteOutcome &outcome) {
    WriteOutput out;
    out.accepted = outcome.accepted;
    out.refused = outcome.refused;
    out.unconfirmed = outcome.unconfirmed;
    out.notWritten = outcome.notWritten;
    return out;
}

QString writeText(const WriteOutput &write) {
    QString text = QStringLiteral("Программирование завершено!\n");
    text += QStringLiteral("Принято параметров: ") + QString::number(write.accepted.size()) +
            QLatin1Char('\n');
    for (const QString &line : write.accepted)
        text += QLatin1Char('\t') + line + QLatin1Char('\n');
    text += QStringLiteral("Игнорировано параметров: ") + QString::number(write.refused.size()) +
            QLatin1Char('\n');
    // The column header appears only when something was refused, while the refused count is
    // printed even when it is 0.
    if (!write.refused.isEmpty())
        text += QStringLiteral("\tПараметр\tОшибка\n");
    for (const auto &[request, reason] : write.refused)
        text += QLatin1Char('\t') + request + QLatin1Char('\t') + reason + QLatin1Char('\n');
    if (!write.unconfirmed.isEmpty())
        text +=
            QStringLiteral("Без подтверждения (ответ не получен, параметр мог быть записан): ") +
            QString::number(write.unconfirmed.size()) + QLatin1Char('\n');
    for (const QString &line : write.unconfirmed)
        text += QLatin1Char('\t') + line + QLatin1Char('\n');
    // Only a write cut short with lines still unsent gets this last section.
    if (write.notWritten.isEmpty())
        return text;
    text += QStringLiteral("Не записано параметров (обмен прерван): ") +
            QString::number(write.notWritten.size()) + QLatin1Char('\n');
    for (const QString &line : write.notWritten)
        text += QLatin1Char('\t') + line + QLatin1Char('\n');
    return text;
}

QJsonObject writeJson(const WriteOutput &write) {
    QJsonArray refused;
    for (const auto &[request, reason] : write.refused)
        refused.append(
            QJsonObject{{QStringLiteral("request"), request}, {QStringLiteral("reason"), reason}});
    // Every list is present even when empty, so a reader need not check for missing keys.
    return {{QStringLiteral("port"), write.port},
            {QStringLiteral("meterType"), write.meterType},
            {QStringLiteral("identifier"), write.identifier},
            {QStringLiteral("accepted"), QJsonArray::fromStringList(write.accepted)},
            {QStringLiteral("refused"), refused},
            {QStringLiteral("unconfirmed"), QJsonArray::fromStringList(write.unconfirmed)},
            {QStringLiteral("notWritten"), QJsonArray::fromStringList(write.notWritten)}};
}

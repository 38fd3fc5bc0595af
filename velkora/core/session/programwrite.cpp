/*
 * Helpers for programming writes. withClock fills the clock lines with the computer's date or
 * time, clockLines picks those lines out for the note that clockNote builds, and explainedReason
 * turns a meter's ERRnn answer into text with its meaning.
 */
#include "velkora/core/session/programwrite.h"

#include "common/rudatetime.h"

#include <QRegularExpression>

namespace programwrite {

QStringList withClock(QStringList lines, const QList<WriteClock> &clock, const QDateTime &now) {
    for (const WriteClock &line : clock) {
        // A clock entry that points outside the lines, or at a line with no "(", is skipped, and
        // that line stays as it was.
        if (line.index < 0 || line.index >= lines.size())
            continue;
        QString &text = lines[line.index];
        const qsizetype open = text.indexOf(u'(');
        if (open < 0)
            continue;
        const QString value =
            line.date ? rudatetime::meterDate(now.date()) : rudatetime::longTime(now.time());
        // Everything after the "(" is replaced: "TIME_(00:00:00)" becomes, for example,
        // "TIME_(12:29:03)" at that moment.
        text = text.left(open + 1) + value + u')';
    }
    return lines;
}

QStringList clockLines(const QStringList &lines, const QList<WriteClock> &clock) {
    QStringList result;
    for (const WriteClock &line : clock)
        if (line.index >= 0 && line.index < lines.size())
            result.append(lines.at(line.index));
    return result;
}

QString clockNote(const QStringList &lines) {
    return QStringLiteral("Время компьютера при записи: ") + lines.join(QStringLiteral(", "));
}

QString explainedReason(const QString &reason) {
    // The error numbers of the meters' write answers.
    static const QList<std::pair<int, QString>> kMeaning{
        {2, QStringLiteral("неверный формат запроса")},
        {3, QStringLiteral("режим не поддерживается счетчиком")},
        {12, QStringLiteral("счетчик не знает такого параметра")},
        {13, QStringLiteral("параметр только для чтения")},
        {14, QStringLiteral("запись без принятого пароля")},
        {15, QStringLiteral("недопустимое значение параметра (время, дата или число вне "
                            "пределов)")},
    };
    // Parentheses around ERR and its digits are optional, and the whole trimmed text must match:
    // "(ERR15" matches, "ERR15 x" does not.
    static const QRegularExpression kCode(QStringLiteral("^\\(?ERR(\\d+)\\)?$"));
    const QRegularExpressionMatch match = kCode.match(reason.trimmed());
    if (!match.hasMatch())
        return reason;
    const int code = match.captured(1).toInt();
    for (const auto &[number, meaning] : kMeaning)
        if (number == code)
            return QStringLiteral("ERR") + match.captured(1) + QStringLiteral(" - ") + meaning;
    // A code not in the table still gets the ERR prefix with the general meaning "ошибка
    // счетчика". The digits are printed as captured, so "ERR015" finds 15 in the table but is
    // shown as "ERR015".
    return QStringLiteral("ERR") + match.captured(1) + QStringLiteral(" - ошибка счетчика");
}

} // namespace programwrite

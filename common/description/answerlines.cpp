#include "common/description/answerlines.h"

namespace {

// The value without its closing parenthesis. A line cut short (no ')' at its end) keeps all of
// its characters, so nothing the meter sent is lost.
QString withoutClosing(QStringView value) {
    return (value.endsWith(QLatin1Char(')')) ? value.chopped(1) : value).toString();
}

} // namespace

AnswerLines parseAnswerLines(const QStringList &lines) {
    AnswerLines out;
    out.addresses.reserve(lines.size());
    out.values.reserve(lines.size());
    QString last;
    for (const QString &line : lines) {
        const qsizetype open = line.indexOf(QLatin1Char('('));
        if (open > 0)
            last = line.left(open);
        out.addresses.append(last);
        out.values.append(
            withoutClosing(open < 0 ? QStringView(line) : QStringView(line).mid(open + 1)));
    }
    return out;
}

QStringList splitAnswerText(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

/*
 * Splits a read's answer lines into those containing '(' and those without, parses the first kind
 * into addresses and values, and formats each value through the description. The progress callback
 * runs once per well-formed line as it is formatted, then once per malformed line, so it fires
 * once per input line in all.
 */
#include "velkora/core/paramlist/formattedanswers.h"

#include "valfmt/valfmt.h"
#include "common/description/answerlines.h"

QStringList formatAnswerValue(const MeterDescription &description, const QString &address,
                              const QString &raw) {
    QStringList lines{raw};
    // The call may rewrite the one-element list in place. When it returns false, whatever it left
    // in the list is discarded in favour of the raw value.
    if (!ReChangeListData(nullptr, description, address, lines))
        return {raw};
    return lines;
}

FormattedAnswers formatAnswers(const MeterDescription &description, const QStringList &lines,
                               const std::function<void()> &step) {
    FormattedAnswers out;
    QStringList wellFormed;
    for (const QString &line : lines) {
        if (line.contains(QLatin1Char('(')))
            wellFormed.append(line);
        else
            out.malformed.append(line);
    }
    const AnswerLines parsed = parseAnswerLines(wellFormed);
    for (qsizetype i = 0; i < wellFormed.size(); ++i) {
        // parsed.addresses and parsed.values are indexed by position in wellFormed, so
        // parseAnswerLines must give one entry per line.
        const QString &address = parsed.addresses[i];
        out.answers.append(
            {address, parsed.values[i], formatAnswerValue(description, address, parsed.values[i])});
        if (step)
            step();
    }
    for (qsizetype i = 0; step && i < out.malformed.size(); ++i)
        step();
    return out;
}

/*
 * Builds the lines of a parameter list from formatted answers. Each new address gets a heading
 * line, followed by its value lines indented by three tabs. Optional sections for failed requests
 * and malformed lines come after the answers. Every line keeps its kind, and a heading also keeps
 * the length of its address prefix; text joins all lines with newlines.
 */
#include "velkora/core/paramlist/paramlistfill.h"

#include <optional>

namespace {

const QString kValueIndent = QStringLiteral("\t\t\t");

} // namespace

ParamListFill::ParamListFill(const MeterDescription &description, const FormattedAnswers &answers,
                             const QStringList &failedRequests) {
    // The first answer always gets a heading, even one without an address of its own.
    std::optional<QString> previousAddress;
    // A heading is skipped when the address repeats, as on continuation lines, or when the next
    // different address has the same known heading. Two unknown-parameter addresses in a row each
    // get their own heading. Example: addresses A, A, B, where B's heading equals A's, give a
    // single heading.
    QString previousHeading;
    for (const FormattedAnswer &answer : answers.answers) {
        const QString heading = description.heading(answer.address);
        const bool sameAddress = previousAddress == answer.address;
        const bool sharedHeading = previousAddress && heading == previousHeading &&
                                   heading != MeterDescription::kUnknownParameter;
        if (!sameAddress && !sharedHeading)
            add(ParamListLine::Kind::Heading, answer.address + QStringLiteral(" - ") + heading,
                answer.address.size());
        for (const QString &line : answer.formatted)
            addValue(line);
        previousAddress = answer.address;
        previousHeading = heading;
    }
    // Failed requests come before malformed lines; either section is left out when it has no
    // lines.
    addSection(kFailedRequestsHeader, failedRequests);
    addSection(kMalformedLinesHeader, answers.malformed);
}

QString ParamListFill::text() const {
    QStringList texts;
    texts.reserve(mLines.size());
    for (const ParamListLine &line : mLines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

void ParamListFill::add(ParamListLine::Kind kind, const QString &text, qsizetype addressLength) {
    mLines.append({kind, text, addressLength});
}

void ParamListFill::addValue(const QString &text) {
    add(ParamListLine::Kind::Value, kValueIndent + text);
}

void ParamListFill::addSection(const QString &header, const QStringList &lines) {
    if (lines.isEmpty())
        return;
    // A blank line separates the section from the lines above it.
    add(ParamListLine::Kind::Blank, {});
    add(ParamListLine::Kind::Section, header);
    for (const QString &line : lines)
        addValue(line);
}

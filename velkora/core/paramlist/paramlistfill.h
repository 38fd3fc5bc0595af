#pragma once

#include "velkora/core/paramlist/formattedanswers.h"

#include <QList>
#include <QString>
#include <QStringList>

// One line of the parameter list: what it is, its text, and how the window colours it.
struct ParamListLine {
    enum class Kind {
        Heading, // address + " - " + heading text: the address green and bold, the rest blue
        Value,   // three tabs + a value line, failed request or line of wrong construction
        Blank,   // the empty line before a section header
        Section, // "ОШИБОЧНЫЕ ЗАПРОСЫ" or "ПАРАМЕТРЫ НЕВЕРНОЙ КОНСТРУКЦИИ", red and bold
    };
    Kind kind = Kind::Value;
    QString text;
    qsizetype addressLength = 0; // Heading: the length of the green address part
};

// Colours of the parameter list, as RGB (0xRRGGBB).
namespace paramlistcolour {
inline constexpr unsigned kAddress = 0x008000; // bold
inline constexpr unsigned kHeading = 0x0000FF;
inline constexpr unsigned kSection = 0xFF0000; // bold
} // namespace paramlistcolour

inline const QString kFailedRequestsHeader = QStringLiteral("ОШИБОЧНЫЕ ЗАПРОСЫ");
inline const QString kMalformedLinesHeader = QStringLiteral("ПАРАМЕТРЫ НЕВЕРНОЙ КОНСТРУКЦИИ");

// The text of the parameter list after a read: each answered parameter under a heading from the
// description's SOMEADDRESS (consecutive lines of one address, and consecutive addresses that
// share a known heading, stand under one heading), its values formatted; then the failed
// requests and the lines of wrong construction, each shown unchanged.
class ParamListFill {
public:
    ParamListFill(const MeterDescription &description, const FormattedAnswers &answers,
                  const QStringList &failedRequests);

    const QList<ParamListLine> &lines() const { return mLines; }
    // The lines joined by '\n', without a line break after the last.
    QString text() const;

private:
    void add(ParamListLine::Kind kind, const QString &text, qsizetype addressLength = 0);
    void addValue(const QString &text);
    void addSection(const QString &header, const QStringList &lines);

    QList<ParamListLine> mLines;
};

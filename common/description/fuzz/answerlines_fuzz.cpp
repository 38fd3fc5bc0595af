// The answer-line parse on arbitrary lines (as a buffer file or a readout holds them, in
// Windows-1251). One entry per line; each line is its address, '(' and its value, with the closing
// ')' dropped only where the line ends with one; a line without an address continues the last.
#include "common/cp1251.h"
#include "common/description/answerlines.h"
#include "common/testkit/fuzzinput.h"

using fuzzinput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = cp1251::decode(fuzzinput::bytes(data, size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    const AnswerLines parsed = parseAnswerLines(lines);
    require(parsed.addresses.size() == lines.size() && parsed.values.size() == lines.size());
    QString last;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype open = line.indexOf(QLatin1Char('('));
        if (open > 0)
            last = line.left(open);
        require(parsed.addresses[i] == last);
        const QString value = open < 0 ? line : line.mid(open + 1);
        const bool closed = value.endsWith(QLatin1Char(')'));
        require(parsed.values[i] + (closed ? QStringLiteral(")") : QString()) == value);
    }
    return 0;
}

#include "dcu/templates/collectordata.h"

namespace collectordata {

namespace {

const QString kWord = QStringLiteral("NUMBER");
// The caption of a record whose block names no meter number.
const QString kNoNumber = QStringLiteral("Ошибка!");

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The next whole-word, case-sensitive occurrence of NUMBER at or after `from`, or -1.
qsizetype nextNumber(const QString &data, qsizetype from) {
    for (qsizetype at = data.indexOf(kWord, from); at >= 0; at = data.indexOf(kWord, at + 1)) {
        const qsizetype end = at + kWord.size();
        if ((at == 0 || !isWordCharacter(data[at - 1])) &&
            (end >= data.size() || !isWordCharacter(data[end])))
            return at;
    }
    return -1;
}

// The inside of "PREFIX(…)", or nothing.
std::optional<QString> inside(const QString &line, QStringView prefix) {
    if (!line.startsWith(prefix) || !line.endsWith(QLatin1Char(')')))
        return std::nullopt;
    return line.mid(prefix.size(), line.size() - prefix.size() - 1);
}

// The readout's frame and end line are not data of the last meter.
QString withoutReadoutFrame(QString block) {
    block.remove(QChar(0x02)).remove(QChar(0x03));
    QStringList lines = dcutemplates::linesOf(block);
    while (!lines.isEmpty() &&
           (lines.last().trimmed().isEmpty() || lines.last() == QStringLiteral("!")))
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

CollectorSplit split(const QString &data, const Progress &progress) {
    CollectorSplit result;
    QStringList blocks;
    qsizetype start = 0;
    for (qsizetype at = nextNumber(data, 0); at >= 0; at = nextNumber(data, at + 1)) {
        if (progress && !progress(at)) {
            result.aborted = true;
            return result;
        }
        if (at > 0)
            blocks.append(data.mid(start, at - start));
        start = at;
    }
    blocks.append(data.mid(start));
    // Every block becomes a record, also one that does not begin with "NUMBER(…)" (the text
    // before the first NUMBER, or data without it): nothing the collector sent is left out.
    for (const QString &text : std::as_const(blocks)) {
        const QString block = withoutReadoutFrame(text);
        const QStringList lines = dcutemplates::linesOf(block);
        T_Password meter;
        meter.Number =
            lines.isEmpty() ? kNoNumber : inside(lines.first(), u"NUMBER(").value_or(kNoNumber);
        meter.CList = block;
        if (lines.size() > 3)
            meter.MType = lines[2].mid(6).chopped(1);
        result.meters.append(meter);
    }
    if (progress)
        progress(data.size());
    return result;
}

} // namespace collectordata

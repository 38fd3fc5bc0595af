/*
 * Cuts a text into what precedes a run of fields, the run itself and the rest. With a separator,
 * the text becomes pieces that each keep their closing separator, so joining the pieces restores
 * the text. Head and field then lose one trailing separator, while the tail keeps its own.
 */
#include "valfmt/fieldsplit.h"

#include <QStringList>

namespace {

QStringList piecesOf(const QString &text, const QString &separator) {
    QStringList pieces;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(separator, from);
        // A piece ends just past the next separator or at the text's end: "a.b" gives "a." and
        // "b".
        const qsizetype end = at < 0 ? text.size() : at + separator.size();
        pieces.append(text.mid(from, end - from));
        from = end;
    }
    return pieces;
}

QString withoutTrailing(QString text, const QString &separator) {
    if (text.endsWith(separator))
        text.chop(separator.size());
    return text;
}

FieldSplit byCharacters(const QString &text, qsizetype index, qsizetype count) {
    const qsizetype start = qMin(index - 1, text.size());
    return {text.left(start), text.mid(start, count), text.mid(start + count)};
}

} // namespace

FieldSplit splitField(const QString &text, int index, int count, const QString &separator) {
    if (index < 1 || count < 1)
        return {};
    if (separator.isEmpty())
        return byCharacters(text, index, count);
    const QStringList pieces = piecesOf(text, separator);
    if (pieces.isEmpty())
        return {};
    // An index beyond the pieces picks the last one: "1.2" with index 5 gives head "1" and field
    // "2".
    const qsizetype first = qMin<qsizetype>(index, pieces.size()) - 1;
    const qsizetype end = qMin<qsizetype>(first + count, pieces.size());
    FieldSplit split;
    split.head = withoutTrailing(pieces.mid(0, first).join(QString()), separator);
    split.field = withoutTrailing(pieces.mid(first, end - first).join(QString()), separator);
    split.tail = pieces.mid(end).join(QString());
    return split;
}

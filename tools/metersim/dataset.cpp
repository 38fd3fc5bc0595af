/*
 * Splits a command's data set into its address and values, and builds the answer lines of a
 * parameter from them.
 */
#include "metersim/dataset.h"

std::optional<DataSet> DataSet::parse(QByteArrayView text) {
    const qsizetype open = text.indexOf('(');
    // Fails when there is no '(' or nothing stands before it; for example "(1)" has no address.
    if (open <= 0)
        return std::nullopt;
    DataSet set;
    set.address = text.first(open).toByteArray();
    qsizetype at = open;
    // CR and LF between groups are skipped. Any other character outside a group, or a '(' with no
    // ')' after it, fails. For example, "A(1)(2)" gives address A with values 1 and 2, while
    // "A(1)x" fails.
    while (at < text.size()) {
        if (text[at] == '\r' || text[at] == '\n') {
            ++at;
            continue;
        }
        const qsizetype close = text.indexOf(')', at);
        if (text[at] != '(' || close < 0)
            return std::nullopt;
        set.values.append(text.sliced(at + 1, close - at - 1).toByteArray());
        at = close + 1;
    }
    return set;
}

QList<QByteArray> answerLines(QByteArrayView address, const QList<QByteArray> &values) {
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < values.size(); ++i)
        lines.append((i == 0 ? address.toByteArray() : QByteArray()) + '(' + values[i] + ')');
    // A parameter with no values still gives one line, "ADDR()".
    if (values.isEmpty())
        lines.append(address.toByteArray() + "()");
    return lines;
}

#pragma once

#include <optional>
#include <QByteArray>
#include <QList>

// A data set of a read or write command, `ADDR(v1)` or `ADDR(v1)(v2)...` (values may also stand
// on their own lines, `ADDR(v1)` CR LF `(v2)`), split into its address and values.
struct DataSet {
    QByteArray address;
    QList<QByteArray> values;

    // Nothing when the text is not of that form (no address, no parentheses, text outside them).
    static std::optional<DataSet> parse(QByteArrayView text);
};

// The answer lines of a parameter: `ADDR(v1)`, then `(v2)` ... for further values.
QList<QByteArray> answerLines(QByteArrayView address, const QList<QByteArray> &values);

#pragma once

#include <QString>

// A text cut into the part before a field, the field and the rest.
struct FieldSplit {
    QString head;
    QString field;
    QString tail;
};

// The `count` fields from field `index` (from 1). With an empty separator a field is one
// character. Otherwise a piece is the text up to and including the next separator, or the whole
// rest; when the text has fewer pieces than `index`, the last piece is the field. Head and field
// lose a trailing separator. A count below 1 gives an empty field.
FieldSplit splitField(const QString &text, int index, int count, const QString &separator);

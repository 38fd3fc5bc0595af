/*
 * Builds StreamValues in the form a writer stores them, each factory choosing the tag from the
 * value it is given and leaving the offset at -1.
 */
#include "velkora/core/layouts/stream/streamrecord.h"

#include <limits>

StreamValue StreamValue::integerValue(qint32 value) {
    StreamValue v;
    v.integer = value;
    // The range checks run from small to large to pick the smallest tag: 100 becomes Int8, 200
    // Int16 and 70000 Int32.
    if (value >= std::numeric_limits<qint8>::min() && value <= std::numeric_limits<qint8>::max())
        v.tag = Tag::Int8;
    else if (value >= std::numeric_limits<qint16>::min() &&
             value <= std::numeric_limits<qint16>::max())
        v.tag = Tag::Int16;
    else
        v.tag = Tag::Int32;
    return v;
}

StreamValue StreamValue::stringValue(QByteArray bytes) {
    StreamValue v;
    // A text of up to 255 bytes fits String, whose length the writer stores in one byte. A
    // 256-byte text becomes LongString.
    v.tag = bytes.size() <= 255 ? Tag::String : Tag::LongString;
    v.bytes = std::move(bytes);
    return v;
}

StreamValue StreamValue::symbolValue(QByteArray name) {
    StreamValue v;
    v.tag = Tag::Symbol;
    v.bytes = std::move(name);
    return v;
}

StreamValue StreamValue::booleanValue(bool value) {
    StreamValue v;
    v.tag = value ? Tag::True : Tag::False;
    return v;
}

StreamValue StreamValue::setValue(QList<QByteArray> members) {
    StreamValue v;
    v.tag = Tag::Set;
    v.members = std::move(members);
    return v;
}

StreamValue StreamValue::listValue(std::vector<StreamValue> items) {
    StreamValue v;
    v.tag = Tag::List;
    v.items = std::move(items);
    return v;
}

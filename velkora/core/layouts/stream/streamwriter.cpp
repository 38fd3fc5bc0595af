/*
 * Serialises records to bytes through an Encoder, which appends to one buffer and keeps the first
 * error. record writes the signature, the two names and each property name and value, then two
 * zero bytes. value writes the tag byte first, then the payload that tag calls for, recursing into
 * list items. encodeRecords shares one encoder, so records follow each other directly, and any
 * failure returns the error without the partial buffer.
 */
#include "velkora/core/layouts/stream/streamwriter.h"

#include <QtEndian>

#include <limits>
#include <optional>

namespace {

using Kind = StreamError::Kind;
using Tag = StreamValue::Tag;

class Encoder {
public:
    QByteArray bytes;
    std::optional<StreamError> error;

    bool record(const StreamRecord &record);

private:
    // Stores the failure with offset -1 and the text being written, and returns false so callers
    // can return it directly.
    bool fail(const QByteArray &what) {
        error = StreamError{Kind::Unencodable, -1, QString::fromLatin1(what)};
        return false;
    }
    bool shortString(const QByteArray &text, const QByteArray &what);
    template <class T> bool integer(qint32 value, const QByteArray &what);
    bool value(const StreamValue &value, const QByteArray &what);
};

// Writes one length byte, then the bytes, so a text longer than 255 bytes has no length byte it
// can use.
bool Encoder::shortString(const QByteArray &text, const QByteArray &what) {
    if (text.size() > 255)
        return fail(what);
    bytes.append(char(text.size()));
    bytes.append(text);
    return true;
}

// The value must fit T, since a narrower tag would otherwise write a cut-down number. It is stored
// little-endian: 300 as Int16 is 2C 01.
template <class T> bool Encoder::integer(qint32 value, const QByteArray &what) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return fail(what);
    char little[sizeof(T)];
    qToLittleEndian(T(value), little);
    bytes.append(little, sizeof(T));
    return true;
}

bool Encoder::value(const StreamValue &value, const QByteArray &what) {
    bytes.append(char(value.tag));
    switch (value.tag) {
    case Tag::Int8:
        return integer<qint8>(value.integer, what);
    case Tag::Int16:
        return integer<qint16>(value.integer, what);
    case Tag::Int32:
        return integer<qint32>(value.integer, what);
    case Tag::String:
    case Tag::Symbol:
        return shortString(value.bytes, what);
    case Tag::LongString:
        if (value.bytes.size() > std::numeric_limits<qint32>::max())
            return fail(what);
        integer<qint32>(qint32(value.bytes.size()), what);
        bytes.append(value.bytes);
        return true;
    case Tag::False:
    case Tag::True:
        return true;
    // Each member is written as a short string, and a zero byte ends the set. An empty member
    // would write a zero length byte that reads as that end, so it fails.
    case Tag::Set:
        for (const QByteArray &member : value.members)
            if (member.isEmpty() || !shortString(member, what))
                return fail(what);
        bytes.append('\0');
        return true;
    // Each item is written with its own tag, and the closing zero byte is the EndOfList tag.
    case Tag::List:
        for (const StreamValue &item : value.items)
            if (!this->value(item, what))
                return false;
        bytes.append('\0');
        return true;
    // EndOfList only terminates a list and is not a value of its own, so it is reported as
    // UnknownTag with its number.
    case Tag::EndOfList:
        break;
    }
    error = StreamError{Kind::UnknownTag, -1, QString::number(int(value.tag))};
    return false;
}

bool Encoder::record(const StreamRecord &record) {
    bytes.append("TPF0");
    if (!shortString(record.className, record.className) ||
        !shortString(record.componentName, record.componentName))
        return false;
    for (const StreamProperty &property : record.properties) {
        if (property.name.isEmpty())
            return fail(record.className);
        if (!shortString(property.name, property.name) || !value(property.value, property.name))
            return false;
    }
    // The first zero byte ends the property entries, and the second is the empty child list.
    bytes.append(2, '\0');
    return true;
}

} // namespace

StreamResult<QByteArray> encodeRecord(const StreamRecord &record) {
    Encoder encoder;
    if (!encoder.record(record))
        return *encoder.error;
    return encoder.bytes;
}

StreamResult<QByteArray> encodeRecords(const std::vector<StreamRecord> &records) {
    Encoder encoder;
    for (const StreamRecord &record : records)
        if (!encoder.record(record))
            return *encoder.error;
    return encoder.bytes;
}

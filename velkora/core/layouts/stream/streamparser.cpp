/*
 * Parses binary component streams into StreamRecords. Each record is the TPF0 signature, then a
 * class name and a component name as length-prefixed strings. Properties follow, each a name plus
 * a tagged value, until an empty name; a single zero byte then marks that there are no children.
 * StreamParser::next() runs a fresh Cursor from its position and moves on only when the whole
 * record has parsed, so a failed call leaves the parser at the start of the bad record.
 */
#include "velkora/core/layouts/stream/streamparser.h"

#include <QtEndian>

#include <optional>

namespace {

constexpr QByteArrayView kSignature("TPF0");
// Layouts use flat lists only; a bound keeps hostile streams from exhausting the stack.
constexpr int kMaxListDepth = 16;

using Kind = StreamError::Kind;
using Tag = StreamValue::Tag;

// Reads one record from a position; the first failure is kept in `error`.
class Cursor {
public:
    Cursor(QByteArrayView data, qint64 position) : mData(data), mPosition(position) {}

    qint64 position() const { return mPosition; }
    // Valid only after a method has returned false.
    const StreamError &error() const { return *mError; }

    bool record(StreamRecord &out);

private:
    // Unlike in the text parser, a later failure replaces an earlier one; value() relies on this
    // to report a short string at the start of its value.
    bool fail(Kind kind, qint64 offset, QString detail = {}) {
        mError = StreamError{kind, offset, std::move(detail)};
        return false;
    }
    // `count` bytes of the item that begins at `item`.
    bool take(qint64 count, qint64 item, QByteArrayView &out);
    bool byte(qint64 item, quint8 &out);
    bool shortString(QByteArray &out);
    bool value(StreamValue &out, int depth);
    bool integer(StreamValue &out, qsizetype size);
    bool listItems(StreamValue &out, int depth);
    bool setMembers(StreamValue &out);
    bool signature(qint64 start);

    QByteArrayView mData;
    qint64 mPosition;
    std::optional<StreamError> mError;
};

// Compares against the bytes left instead of adding to the position, so a huge long-string length
// cannot overflow. The error names `item`, the start of the enclosing item, rather than the
// current position.
bool Cursor::take(qint64 count, qint64 item, QByteArrayView &out) {
    if (count > mData.size() - mPosition)
        return fail(Kind::PastEnd, item);
    out = mData.sliced(mPosition, count);
    mPosition += count;
    return true;
}

bool Cursor::byte(qint64 item, quint8 &out) {
    QByteArrayView bytes;
    if (!take(1, item, bytes))
        return false;
    out = quint8(bytes[0]);
    return true;
}

// One length byte, then that many bytes; length 0 gives an empty string, which ends the property
// and set lists.
bool Cursor::shortString(QByteArray &out) {
    const qint64 item = mPosition;
    quint8 length = 0;
    QByteArrayView bytes;
    if (!byte(item, length) || !take(length, item, bytes))
        return false;
    out = bytes.toByteArray();
    return true;
}

bool Cursor::integer(StreamValue &out, qsizetype size) {
    QByteArrayView bytes;
    if (!take(size, out.offset, bytes))
        return false;
    // Little-endian and signed, so widening keeps the sign: Int8 0xFF is -1, and the Int16 bytes
    // 34 12 are 4660.
    if (size == 1)
        out.integer = qint8(bytes[0]);
    else if (size == 2)
        out.integer = qFromLittleEndian<qint16>(bytes.data());
    else
        out.integer = qFromLittleEndian<qint32>(bytes.data());
    return true;
}

bool Cursor::listItems(StreamValue &out, int depth) {
    if (depth >= kMaxListDepth)
        return fail(Kind::NestingTooDeep, out.offset);
    for (;;) {
        quint8 next = 0;
        if (!byte(mPosition, next))
            return false;
        if (Tag(next) == Tag::EndOfList)
            return true;
        // The tag byte just read belongs to the item, so the position steps back and value() reads
        // it again.
        --mPosition; // the tag belongs to the item
        StreamValue item;
        if (!value(item, depth + 1))
            return false;
        out.items.push_back(std::move(item));
    }
}

bool Cursor::setMembers(StreamValue &out) {
    for (;;) {
        QByteArray member;
        if (!shortString(member))
            return false;
        if (member.isEmpty())
            return true;
        out.members.append(member);
    }
}

bool Cursor::value(StreamValue &out, int depth) {
    // Recorded before the tag, so every error of this value points at its tag byte.
    out.offset = mPosition;
    quint8 tag = 0;
    if (!byte(out.offset, tag))
        return false;
    out.tag = Tag(tag);
    QByteArrayView bytes;
    switch (out.tag) {
    case Tag::Int8:
        return integer(out, 1);
    case Tag::Int16:
        return integer(out, 2);
    case Tag::Int32:
        return integer(out, 4);
    case Tag::String:
    case Tag::Symbol:
        if (!shortString(out.bytes))
            return fail(Kind::PastEnd, out.offset);
        return true;
    case Tag::LongString:
        // A four-byte unsigned little-endian length, then that many bytes; if either runs short,
        // it fails as PastEnd at the value.
        if (!take(4, out.offset, bytes) ||
            !take(qFromLittleEndian<quint32>(bytes.data()), out.offset, bytes))
            return false;
        out.bytes = bytes.toByteArray();
        return true;
    case Tag::False:
    case Tag::True:
        return true;
    case Tag::Set:
        return setMembers(out);
    case Tag::List:
        return listItems(out, depth);
    case Tag::EndOfList:
        break;
    }
    // Also reached for EndOfList outside a list and for any byte that is no tag, with the byte in
    // decimal as detail.
    return fail(Kind::UnknownTag, out.offset, QString::number(tag));
}

bool Cursor::signature(qint64 start) {
    const QByteArrayView rest = mData.sliced(start);
    // A short tail that could still begin a signature, such as "TP", is a truncated record
    // (PastEnd); any other short tail is NoSignature.
    if (rest.size() < kSignature.size())
        return fail(kSignature.startsWith(rest) ? Kind::PastEnd : Kind::NoSignature, start);
    if (!rest.startsWith(kSignature))
        return fail(Kind::NoSignature, start);
    mPosition += kSignature.size();
    return true;
}

bool Cursor::record(StreamRecord &out) {
    out.offset = mPosition;
    if (!signature(out.offset))
        return false;
    // The offset of the class name, which the layout reader reports for header and class errors.
    out.classOffset = mPosition;
    if (!shortString(out.className) || !shortString(out.componentName))
        return false;
    for (;;) {
        StreamProperty property;
        property.offset = mPosition;
        if (!shortString(property.name))
            return false;
        if (property.name.isEmpty())
            break;
        if (!value(property.value, 0))
            return false;
        out.properties.push_back(std::move(property));
    }
    const qint64 children = mPosition;
    quint8 end = 0;
    if (!byte(children, end))
        return false;
    // The byte after the properties must be 0; any other value means child components.
    return end == 0 || fail(Kind::NestedComponents, children);
}

} // namespace

StreamResult<StreamRecord> StreamParser::next() {
    Cursor cursor(mData, mPosition);
    StreamRecord record;
    if (!cursor.record(record))
        return cursor.error();
    mPosition = cursor.position();
    return record;
}

StreamResult<std::vector<StreamRecord>> StreamParser::parseAll(QByteArrayView data) {
    StreamParser parser(data);
    std::vector<StreamRecord> records;
    // Empty data gives no records; the first bad record ends the parse.
    while (!parser.atEnd()) {
        StreamResult<StreamRecord> record = parser.next();
        if (!record)
            return record.error();
        records.push_back(std::move(record.value()));
    }
    return records;
}

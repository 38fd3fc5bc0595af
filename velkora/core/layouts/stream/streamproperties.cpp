/*
 * Converts between component-stream records and the published properties of QObjects. Reading:
 * applyProperties walks the entries in order, and applyProperty looks each name up in the table,
 * splitting a dotted name at its first dot. fromStream then converts the value by the property's
 * type, decoding Windows-1251 text and resolving symbols through the property's symbol table, and
 * the setter stores it. Writing: recordOf reads each readable property through its getter and
 * keeps those that `stored` selects. RecordBuilder turns each kept value into a StreamValue
 * through toStream, and writeComponent hands the finished record to encodeRecord. Every failure
 * comes back as a StreamError, and the walk stops at that entry.
 */
#include "velkora/core/layouts/stream/streamproperties.h"

#include "common/cp1251.h"
#include "velkora/core/layouts/stream/streamwriter.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = StreamError::Kind;
using Tag = StreamValue::Tag;
using Converted = std::variant<TLEValue, StreamError>;

// The error carries the value's own offset, the position of its tag byte, so a report points at
// the value rather than at the entry's name.
StreamError mismatch(const StreamValue &value, const QString &name) {
    return {Kind::TagMismatch, value.offset, name};
}

// The symbol's bytes are decoded and looked up by name. A null symbol table counts the same as a
// name the table lacks: both give UnknownSymbol, with the entry name and the symbol joined as
// "name = symbol".
Converted symbolOf(const StreamValue &value, const TLESymbols *symbols, const QString &name) {
    const QString symbol = cp1251::decode(value.bytes);
    const std::optional<int> known = symbols ? symbols->value(symbol) : std::nullopt;
    if (!known)
        return StreamError{Kind::UnknownSymbol, value.offset, name + u" = "_s + symbol};
    return TLEValue(*known);
}

// Each member name is looked up as a bit index, and the result ORs 1 << index over all members.
// For example, members with indices 0 and 3 give 1 | 8 = 9, and an empty set gives 0. Indices are
// held to 0..30 so the shift stays within a non-negative int.
Converted setOf(const StreamValue &value, const TLESymbols *symbols, const QString &name) {
    int bits = 0;
    for (const QByteArray &member : value.members) {
        const QString symbol = cp1251::decode(member);
        const std::optional<int> known = symbols ? symbols->value(symbol) : std::nullopt;
        if (!known || *known < 0 || *known > 30)
            return StreamError{Kind::UnknownSymbol, value.offset, name + u" = "_s + symbol};
        bits |= 1 << *known;
    }
    return TLEValue(bits);
}

// Each item must be a String or LongString. The first item of any other tag fails with that item's
// offset, not the list's.
Converted listOf(const StreamValue &value, const QString &name) {
    QStringList lines;
    for (const StreamValue &item : value.items) {
        if (!item.isString())
            return mismatch(item, name);
        lines.append(cp1251::decode(item.bytes));
    }
    return TLEValue(lines);
}

// The stream value as a value of a property of `type`.
Converted fromStream(const StreamValue &value, TLEPropType type, const TLESymbols *symbols,
                     const QString &name) {
    // The property type decides which tags it accepts. Any other pairing breaks out of the switch
    // to the mismatch at the end.
    switch (type) {
    case TLEPropType::Integer:
        if (value.isInteger())
            return TLEValue(int(value.integer));
        // An Integer property that has a symbol table also takes a named constant, which is what
        // toStream writes for a value that has a name.
        if (value.tag == Tag::Symbol && symbols)
            return symbolOf(value, symbols, name);
        break;
    case TLEPropType::Boolean:
        if (value.isBoolean())
            return TLEValue(value.tag == Tag::True);
        break;
    case TLEPropType::String:
        if (value.isString())
            return TLEValue(cp1251::decode(value.bytes));
        break;
    // An empty text gives a null QChar, matching the default. A text of two or more bytes is a
    // mismatch.
    case TLEPropType::Char:
        // A single character is stored as a text of one byte.
        if (value.isString() && value.bytes.size() <= 1)
            return TLEValue(value.bytes.isEmpty() ? QChar() : cp1251::decode(value.bytes).at(0));
        break;
    case TLEPropType::Enumeration:
        // The symbol table may be null here, in which case symbolOf reports every symbol as
        // unknown.
        if (value.tag == Tag::Symbol)
            return symbolOf(value, symbols, name);
        break;
    case TLEPropType::Set:
        if (value.tag == Tag::Set)
            return setOf(value, symbols, name);
        break;
    case TLEPropType::List:
        if (value.tag == Tag::List)
            return listOf(value, name);
        break;
    // A reference only has its tag checked. The empty TLEValue is discarded, because applyProperty
    // returns before the setter for this type.
    case TLEPropType::Reference:
        if (value.tag == Tag::Symbol)
            return TLEValue();
        break;
    // A whole value of these kinds is always a mismatch. A sub-object's parts reach it only as
    // dotted entries, through applySubProperty.
    case TLEPropType::Strings:
    case TLEPropType::Font:
    case TLEPropType::Pen:
    case TLEPropType::Brush:
        break;
    }
    return mismatch(value, name);
}

// Sets one part of a sub-object by read-modify-write, which needs the property's getter and setter
// and the part's setter. The property's setter runs once for each dotted entry, so three entries
// for one font call its setter three times.
std::optional<StreamError> applySubProperty(QObject &object, const TLEProperty &property,
                                            const QString &partName, const StreamProperty &entry,
                                            const QString &name) {
    const TLESubPropertyTable *parts = tleSubProperties(property.type);
    const TLESubProperty *part = parts ? parts->find(partName) : nullptr;
    if (!part)
        return StreamError{Kind::UnknownProperty, entry.offset, name};
    if (!property.get || !property.set || !part->set)
        return StreamError{Kind::ReadOnlyProperty, entry.offset, name};
    Converted converted = fromStream(entry.value, part->type, part->symbols, name);
    if (const auto *error = std::get_if<StreamError>(&converted))
        return *error;
    // The whole value is read again for each entry, so parts set by earlier dotted entries are
    // kept.
    TLEValue whole = property.get(object);
    part->set(whole, std::get<TLEValue>(converted));
    property.set(object, whole);
    return std::nullopt;
}

// The name is split at its first dot: "Font.Height" finds property "Font" and part "Height". A
// name without a dot sets the whole property. Errors always report the full entry name.
std::optional<StreamError> applyProperty(QObject &object, const TLEPropertyTable &table,
                                         const StreamProperty &entry) {
    const QString name = cp1251::decode(entry.name);
    const qsizetype dot = name.indexOf(u'.');
    const TLEProperty *property =
        table.find(dot < 0 ? QStringView(name) : QStringView(name).left(dot));
    if (!property)
        return StreamError{Kind::UnknownProperty, entry.offset, name};
    if (dot >= 0)
        return applySubProperty(object, *property, name.mid(dot + 1), entry, name);

    Converted converted = fromStream(entry.value, property->type, property->symbols, name);
    if (const auto *error = std::get_if<StreamError>(&converted))
        return *error;
    // The value is converted before this point, so a reference whose value is not a symbol still
    // fails as TagMismatch.
    if (property->type == TLEPropType::Reference)
        return std::nullopt; // a designer component: nothing to set
    // Because this check comes after conversion, a read-only property given a wrong tag is
    // reported as TagMismatch, not ReadOnlyProperty.
    if (!property->set)
        return StreamError{Kind::ReadOnlyProperty, entry.offset, name};
    property->set(object, std::get<TLEValue>(converted));
    return std::nullopt;
}

// --- writing

using Encoded = std::variant<StreamValue, StreamError>;

// The offset is -1 because a value being written has no place in any stream yet.
StreamError unencodable(const QString &name) {
    return {Kind::Unencodable, -1, name};
}

// Returns nullopt for a text that has no Windows-1251 form. Each caller turns that into
// Unencodable.
std::optional<QByteArray> text(const QString &value) {
    return cp1251::encode(value);
}

// An empty name from the table counts as no symbol for the value.
Encoded symbolFor(int value, const TLESymbols *symbols, const QString &name) {
    const QString symbol = symbols ? symbols->name(value) : QString();
    if (symbol.isEmpty())
        return unencodable(name);
    return StreamValue::symbolValue(symbol.toLatin1());
}

// The inverse of setOf: each set bit from 0 to 30, in ascending order, becomes its member name, so
// 9 gives the names for bits 0 and 3. A single bit without a name fails the whole value.
Encoded setFor(int bits, const TLESymbols *symbols, const QString &name) {
    QList<QByteArray> members;
    for (int bit = 0; bit < 31; ++bit) {
        if (!(bits & (1 << bit)))
            continue;
        const QString member = symbols ? symbols->name(bit) : QString();
        if (member.isEmpty())
            return unencodable(name);
        members.append(member.toLatin1());
    }
    return StreamValue::setValue(members);
}

// Each line is encoded on its own, and one line without a Windows-1251 form fails the whole list.
Encoded listFor(const QStringList &lines, const QString &name) {
    std::vector<StreamValue> items;
    for (const QString &line : lines) {
        const std::optional<QByteArray> bytes = text(line);
        if (!bytes)
            return unencodable(name);
        items.push_back(StreamValue::stringValue(*bytes));
    }
    return StreamValue::listValue(std::move(items));
}

// tleValueFits is checked first so that each std::get below finds the alternative it asks for.
// Otherwise std::get would throw bad_variant_access.
Encoded toStream(const TLEValue &value, TLEPropType type, const TLESymbols *symbols,
                 const QString &name) {
    if (!tleValueFits(value, type))
        return unencodable(name);
    switch (type) {
    case TLEPropType::Integer: {
        const int number = std::get<int>(value);
        // An integer that has a name in the symbol table is written as that symbol, otherwise as a
        // number. fromStream accepts both forms for Integer.
        if (symbols && !symbols->name(number).isEmpty())
            return symbolFor(number, symbols, name);
        return StreamValue::integerValue(number);
    }
    case TLEPropType::Boolean:
        return StreamValue::booleanValue(std::get<bool>(value));
    case TLEPropType::String:
    case TLEPropType::Char: {
        const QString string =
            type == TLEPropType::Char ? QString(std::get<QChar>(value)) : std::get<QString>(value);
        const std::optional<QByteArray> bytes = text(string);
        if (!bytes)
            return unencodable(name);
        return StreamValue::stringValue(*bytes);
    }
    case TLEPropType::Enumeration:
        return symbolFor(std::get<int>(value), symbols, name);
    case TLEPropType::Set:
        return setFor(std::get<int>(value), symbols, name);
    case TLEPropType::List:
        return listFor(std::get<QStringList>(value), name);
    // References and whole Strings, Font, Pen and Brush values cannot be written. recordOf skips
    // references and writes sub-objects part by part.
    default:
        return unencodable(name);
    }
}

// Always-stored properties are written whatever their value, and IfChanged ones only when they
// differ from their default. Any other storage is never written. With the fixture's Number default
// of 1, the value 1 is left out and 2 is written.
template <class Property> bool stored(const Property &property, const TLEValue &value) {
    return property.storage == TLEStorage::Always ||
           (property.storage == TLEStorage::IfChanged && value != property.defaultValue);
}

// Appends encoded entries to a record it does not own. The record must outlive the builder.
class RecordBuilder {
public:
    explicit RecordBuilder(StreamRecord &record) : mRecord(record) {}

    std::optional<StreamError> add(const QString &name, const TLEValue &value, TLEPropType type,
                                   const TLESymbols *symbols) {
        Encoded encoded = toStream(value, type, symbols, name);
        if (const auto *error = std::get_if<StreamError>(&encoded))
            return *error;
        mRecord.properties.push_back({name.toLatin1(), std::get<StreamValue>(encoded)});
        return std::nullopt;
    }

    // Assumes the property's type has a sub-property table, which recordOf checks before calling.
    // Each part is judged against its own storage and default and named "Property.Part".
    std::optional<StreamError> addParts(const TLEProperty &property, const TLEValue &whole) {
        for (const TLESubProperty &part : tleSubProperties(property.type)->entries()) {
            const TLEValue value = part.get(whole);
            if (!stored(part, value))
                continue;
            if (auto error = add(property.name + u'.' + part.name, value, part.type, part.symbols))
                return error;
        }
        return std::nullopt;
    }

private:
    StreamRecord &mRecord;
};

} // namespace

// Entries are applied in stream order, so a setter's side effects can be overwritten by a later
// entry. Entries applied before a failing one stay applied.
std::optional<StreamError> applyProperties(QObject &object, const TLEPropertyTable &table,
                                           const StreamRecord &record) {
    for (const StreamProperty &entry : record.properties)
        if (auto error = applyProperty(object, table, entry))
            return error;
    return std::nullopt;
}

// Both names must have a Windows-1251 form. If both fail, the error names the class.
StreamResult<StreamRecord> recordOf(const QObject &object, const TLEPropertyTable &table,
                                    const QString &className, const QString &componentName) {
    StreamRecord record;
    const std::optional<QByteArray> classBytes = text(className);
    const std::optional<QByteArray> nameBytes = text(componentName);
    if (!classBytes || !nameBytes)
        return unencodable(classBytes ? componentName : className);
    record.className = *classBytes;
    record.componentName = *nameBytes;

    RecordBuilder builder(record);
    for (const TLEProperty &property : table.entries()) {
        // References are skipped, matching the reader, which ignores them. Properties without a
        // getter have no value to write.
        if (property.type == TLEPropType::Reference || !property.get)
            continue;
        const TLEValue value = property.get(object);
        if (!stored(property, value))
            continue;
        // A property whose type has a sub-property table is written as one entry per stored part.
        // Any other property is written as one entry.
        const std::optional<StreamError> error =
            tleSubProperties(property.type)
                ? builder.addParts(property, value)
                : builder.add(property.name, value, property.type, property.symbols);
        if (error)
            return *error;
    }
    return record;
}

// Building the record fails on values with no stream form. Encoding then fails on anything over
// the encoding's size limits.
StreamResult<QByteArray> writeComponent(const QObject &object, const TLEPropertyTable &table,
                                        const QString &className, const QString &componentName) {
    StreamResult<StreamRecord> record = recordOf(object, table, className, componentName);
    if (!record)
        return record.error();
    return encodeRecord(*record);
}

#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// One value of a component stream as stored. Texts keep their Windows-1251 bytes, so that a
// stream read and written again is the same stream.
struct StreamValue {
    enum class Tag : quint8 {
        EndOfList = 0,
        List = 1,
        Int8 = 2,
        Int16 = 3,
        Int32 = 4,
        String = 6,
        Symbol = 7,
        False = 8,
        True = 9,
        Set = 11,
        LongString = 12,
    };

    Tag tag = Tag::Int8;
    qint64 offset = -1;             // of the tag byte; -1 for a value built in memory
    qint32 integer = 0;             // Int8, Int16, Int32
    QByteArray bytes;               // String, LongString, Symbol
    QList<QByteArray> members;      // Set
    std::vector<StreamValue> items; // List

    bool isInteger() const { return tag == Tag::Int8 || tag == Tag::Int16 || tag == Tag::Int32; }
    bool isString() const { return tag == Tag::String || tag == Tag::LongString; }
    bool isBoolean() const { return tag == Tag::False || tag == Tag::True; }

    // Values in the form a writer stores them: an integer in the smallest tag that holds it, a
    // text of up to 255 bytes as String, a longer one as LongString.
    static StreamValue integerValue(qint32 value);
    static StreamValue stringValue(QByteArray bytes);
    static StreamValue symbolValue(QByteArray name);
    static StreamValue booleanValue(bool value);
    static StreamValue setValue(QList<QByteArray> members);
    static StreamValue listValue(std::vector<StreamValue> items);
};

// A property entry: its (possibly dotted) name and its value.
struct StreamProperty {
    QByteArray name;
    StreamValue value;
    qint64 offset = -1; // of the name's length byte
};

// One component record: "TPF0", class name, component name, properties, no children.
struct StreamRecord {
    QByteArray className;
    QByteArray componentName;
    std::vector<StreamProperty> properties;
    qint64 offset = -1;      // of the signature
    qint64 classOffset = -1; // of the class name's length byte
};

#pragma once

#include <QString>

#include <utility>
#include <variant>

// Why a component stream could not be read or written, and where.
struct StreamError {
    enum class Kind {
        NoSignature,       // a record does not begin with "TPF0"
        PastEnd,           // a record runs past the end of the stream
        UnknownTag,        // a value tag that component streams do not use
        NestedComponents,  // a record with child components
        NestingTooDeep,    // lists nested deeper than any layout needs
        NoHeader,          // the first record of a layout is not its TLEObject header
        UnknownClass,      // no class of this name is registered
        UnknownProperty,   // the class does not declare this property
        TagMismatch,       // the value's tag does not fit the property's type
        UnknownSymbol,     // an enumeration value or set member that the property does not know
        ReadOnlyProperty,  // the property cannot be set
        Unencodable,       // a text with no Windows-1251 form, or a name too long to store
        ModulesNotLoaded,  // the element modules of the layout header could not all be loaded
        MissingModuleName, // the header lists a class without a module file name
    };

    Kind kind;
    qint64 offset = -1; // of the failing item in the stream; -1 when not from a stream
    QString detail;     // the name involved, when there is one

    // "offset 57: unknown property Bogus", for tools and diagnostics.
    QString message() const;
};

// A value or the error that prevented it.
template <class T> class StreamResult {
public:
    StreamResult(T value) : mResult(std::move(value)) {}
    StreamResult(StreamError error) : mResult(std::move(error)) {}

    bool ok() const { return mResult.index() == 0; }
    explicit operator bool() const { return ok(); }
    T &value() { return std::get<0>(mResult); }
    const T &value() const { return std::get<0>(mResult); }
    T &operator*() { return value(); }
    const T &operator*() const { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    const StreamError &error() const { return std::get<1>(mResult); }

private:
    std::variant<T, StreamError> mResult;
};

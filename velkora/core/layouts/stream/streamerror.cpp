/*
 * Builds the readable text of a StreamError from a fixed phrase for its kind, followed by its
 * detail and prefixed by its offset.
 */
#include "velkora/core/layouts/stream/streamerror.h"

using namespace Qt::StringLiterals;

namespace {

QString describe(StreamError::Kind kind) {
    using K = StreamError::Kind;
    switch (kind) {
    case K::NoSignature:
        return u"no TPF0 signature"_s;
    case K::PastEnd:
        return u"record runs past the end of the stream"_s;
    case K::UnknownTag:
        return u"unknown value tag"_s;
    case K::NestedComponents:
        return u"nested components are not part of a layout"_s;
    case K::NestingTooDeep:
        return u"lists nested too deep"_s;
    case K::NoHeader:
        return u"the layout does not begin with its TLEObject header"_s;
    case K::UnknownClass:
        return u"unknown class"_s;
    case K::UnknownProperty:
        return u"unknown property"_s;
    case K::TagMismatch:
        return u"value does not fit the property"_s;
    case K::UnknownSymbol:
        return u"unknown symbol"_s;
    case K::ReadOnlyProperty:
        return u"read-only property"_s;
    case K::Unencodable:
        return u"cannot be stored"_s;
    case K::ModulesNotLoaded:
        return u"element modules could not be loaded"_s;
    case K::MissingModuleName:
        return u"class without a module file name"_s;
    }
    // Reached only for a value outside the enumeration, which gets no phrase.
    return {};
}

} // namespace

QString StreamError::message() const {
    QString text = describe(kind);
    if (!detail.isEmpty())
        text += u' ' + detail;
    // The offset prefix is added last and is skipped for -1; e.g. {Unencodable, -1, "x y"} gives
    // "cannot be stored x y".
    if (offset >= 0)
        text = u"offset %1: "_s.arg(offset) + text;
    return text;
}

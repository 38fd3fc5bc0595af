/*
 * Turns a layout stream into live objects. readLayout() drives a LayoutReader, which pulls records
 * from its StreamParser and makes the first one a TLEObject header. Every later record becomes an
 * element created by class name through TLEClassRegistry, and built() names and fills each object.
 * The first error of any step ends the read, and unique_ptr ownership frees everything built so
 * far.
 */
#include "velkora/core/layouts/stream/layoutreader.h"

#include "common/cp1251.h"
#include "elements/contract/tleclassregistry.h"
#include "velkora/core/layouts/stream/streamproperties.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = StreamError::Kind;

template <class Object>
StreamResult<std::unique_ptr<Object>>
built(std::unique_ptr<Object> object, const TLEPropertyTable &table, const StreamRecord &record) {
    // The object name comes from the record's component name before any property is applied; on a
    // property error the object is freed when its unique_ptr leaves scope.
    object->setObjectName(cp1251::decode(record.componentName));
    if (std::optional<StreamError> error = applyProperties(*object, table, record))
        return *error;
    return object;
}

} // namespace

StreamResult<std::unique_ptr<TLEObject>> LayoutReader::readHeader() {
    // An empty stream fails as NoHeader at the current position, with no detail.
    if (mParser.atEnd())
        return StreamError{Kind::NoHeader, mParser.position(), {}};
    StreamResult<StreamRecord> record = mParser.next();
    if (!record)
        return record.error();
    if (record->className != "TLEObject")
        return StreamError{Kind::NoHeader, record->classOffset, cp1251::decode(record->className)};
    return built(std::make_unique<TLEObject>(), TLEObject::publishedProperties(), *record);
}

StreamResult<std::unique_ptr<TLEElement>> LayoutReader::readElement() {
    StreamResult<StreamRecord> record = mParser.next();
    if (!record)
        return record.error();
    const QString className = cp1251::decode(record->className);
    std::unique_ptr<TLEElement> element = TLEClassRegistry::create(className);
    if (!element)
        return StreamError{Kind::UnknownClass, record->classOffset, className};
    // The table is taken before the element is moved into built(), so no argument is read from a
    // moved-from pointer.
    const TLEPropertyTable &table = element->publishedProperties();
    return built(std::move(element), table, *record);
}

StreamResult<Layout> readLayout(QByteArrayView data, const LayoutHeaderStep &afterHeader) {
    LayoutReader reader(data);
    Layout layout;
    StreamResult<std::unique_ptr<TLEObject>> header = reader.readHeader();
    if (!header)
        return header.error();
    layout.header = std::move(header.value());
    // Runs before any element is created; an error it returns ends the read and discards the
    // header.
    if (afterHeader)
        if (std::optional<StreamError> error = afterHeader(*layout.header))
            return *error;
    while (!reader.atEnd()) {
        StreamResult<std::unique_ptr<TLEElement>> element = reader.readElement();
        if (!element)
            return element.error();
        layout.elements.push_back(std::move(element.value()));
    }
    return layout;
}

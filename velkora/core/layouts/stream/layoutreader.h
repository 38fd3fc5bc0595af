#pragma once

#include "elements/contract/tleelement.h"
#include "velkora/core/layouts/stream/streamerror.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/tleobject.h"

#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Reads a layout stream (.mtr, .rep) record by record: first the TLEObject header, then one
// element per record. Each element is created through the class registry that the loaded element
// modules fill, starts from its class defaults and receives its stored properties in stream
// order; the reader itself knows no element class.
class LayoutReader {
public:
    // `data` must outlive the reader.
    explicit LayoutReader(QByteArrayView data) : mParser(data) {}

    // The header: the first record, which must be a TLEObject (NoHeader otherwise).
    StreamResult<std::unique_ptr<TLEObject>> readHeader();
    bool atEnd() const { return mParser.atEnd(); }
    // Bytes read so far: the progress of a reader that shows one.
    qint64 position() const { return mParser.position(); }
    // The next element with its component name as object name; nothing is kept on failure.
    StreamResult<std::unique_ptr<TLEElement>> readElement();

private:
    StreamParser mParser;
};

// A layout read whole.
struct Layout {
    std::unique_ptr<TLEObject> header;
    std::vector<std::unique_ptr<TLEElement>> elements;
};

// Runs once the header is read and before any element is created (the element modules of the
// header are loaded there); an error it returns ends the read.
using LayoutHeaderStep = std::function<std::optional<StreamError>(const TLEObject &header)>;

// The whole layout, or the first error and nothing: elements read before the failure are freed.
StreamResult<Layout> readLayout(QByteArrayView data, const LayoutHeaderStep &afterHeader = {});

// The layout reader on arbitrary bytes. Every damaged stream must end in a reported error with
// nothing kept; every stream that parses must be written back byte for byte and, where the text
// form can hold it, survive the trip through the text form; every element read must be writable.
// The bytes are also tried as a layout source for the layout compiler.
#include "common/testkit/fuzzinput.h"
#include "velkora/core/layouts/stream/layoutreader.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamproperties.h"
#include "velkora/core/layouts/stream/streamwriter.h"
#include "velkora/core/layouts/stream/testkit/tlefixture.h"

using fuzzinput::require;

#include <QApplication>

namespace {

void checkRoundTrips(QByteArrayView data) {
    auto records = StreamParser::parseAll(data);
    if (!records)
        return;
    auto written = encodeRecords(*records);
    require(written && *written == data);

    auto text = layouttext::toText(*records);
    if (!text)
        return;
    auto again = layouttext::fromText(*text);
    require(again.index() == 0);
    auto recompiled = encodeRecords(std::get<0>(again));
    require(bool(recompiled));
    auto reparsed = StreamParser::parseAll(*recompiled);
    require(reparsed && layouttext::toText(*reparsed).value() == *text);
}

// The same bytes as a layout source: what compiles decompiles to a source that compiles to the
// same stream.
void checkSource(QByteArrayView data) {
    const auto records = layouttext::fromText(QString::fromUtf8(data));
    if (records.index() != 0)
        return;
    auto stream = encodeRecords(std::get<0>(records));
    if (!stream)
        return; // a name or symbol too long for the stream
    auto parsed = StreamParser::parseAll(*stream);
    require(bool(parsed));
    auto text = layouttext::toText(*parsed);
    if (!text)
        return; // names the text form cannot write back, such as an empty symbol
    auto again = layouttext::fromText(*text);
    require(again.index() == 0 && encodeRecords(std::get<0>(again)).value() == *stream);
}

void checkRead(QByteArrayView data) {
    {
        auto layout = readLayout(data);
        if (layout) {
            for (const auto &element : layout->elements)
                require(bool(writeComponent(*element, element->publishedProperties(),
                                            QStringLiteral("TLEFixture"), element->objectName())));
        }
    }
    require(TLEFixture::liveInstances() == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "layoutreader_fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    useFixtureElements();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes = fuzzinput::bytes(data, size);
    checkRoundTrips(bytes);
    checkSource(bytes);
    checkRead(bytes);
    return 0;
}

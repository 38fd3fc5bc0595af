// The text form of layouts (the layout sources in the repository) on arbitrary text. A text that
// does not compile names a line of the text; one that compiles writes a stream that reads back and
// decompiles to a source that compiles to the same stream.
#include "common/testkit/fuzzinput.h"
#include "velkora/core/layouts/stream/layouttext.h"
#include "velkora/core/layouts/stream/streamparser.h"
#include "velkora/core/layouts/stream/streamwriter.h"

using fuzzinput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(fuzzinput::bytes(data, size));
    const auto records = layouttext::fromText(text);
    if (records.index() != 0) {
        const layouttext::TextError &error = std::get<layouttext::TextError>(records);
        require(error.line >= 1 && error.line <= text.count(QLatin1Char('\n')) + 1);
        require(!error.message.isEmpty());
        return 0;
    }
    const auto stream = encodeRecords(std::get<0>(records));
    if (!stream)
        return 0; // a name or symbol too long for the stream
    const auto parsed = StreamParser::parseAll(*stream);
    require(bool(parsed));
    const auto source = layouttext::toText(*parsed);
    if (!source)
        return 0; // names the text form cannot write back, such as an empty symbol
    const auto again = layouttext::fromText(*source);
    require(again.index() == 0);
    require(encodeRecords(std::get<0>(again)).value() == *stream);
    return 0;
}

// Buffer files on arbitrary bytes: a file is loaded whole or refused with the buffer left as it
// was; every line it held is kept, and the count of lines of wrong construction is exact.
#include "common/description/cp1251file.h"
#include "common/testkit/fuzzinput.h"
#include "velkora/core/session/databuffer.h"

using fuzzinput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QStringList fileLines = cp1251file::linesOf(fuzzinput::bytes(data, size));
    DataBuffer buffer;
    buffer.meterType = QStringLiteral("before");
    buffer.lines = {QStringLiteral("A(1)")};
    const BufferLoad loaded = buffer.load(fileLines);
    if (!loaded.ok()) {
        require(buffer.meterType == QStringLiteral("before") && !buffer.filled);
        require(buffer.lines == QStringList{QStringLiteral("A(1)")});
        return 0;
    }
    require(buffer.filled && buffer.meterType == fileLines.first());
    require(buffer.lines == fileLines.mid(1));
    int malformed = 0;
    for (const QString &line : buffer.lines)
        malformed += DataBuffer::isAnswerLine(line) ? 0 : 1;
    require(malformed == loaded.malformedLines && malformed < buffer.lines.size());
    return 0;
}

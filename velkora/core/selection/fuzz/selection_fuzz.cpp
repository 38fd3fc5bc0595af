// Selection files (.smr) on arbitrary bytes: refused with a reason and no line, or every entry
// with a name and a request of the form ADDR(…).
#include "common/description/cp1251file.h"
#include "common/testkit/fuzzinput.h"
#include "velkora/core/selection/selectionfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QStringList lines = cp1251file::linesOf(fuzzinput::bytes(data, size));
    const SelectionFile file = parseSelectionFile(lines);
    if (file.error != SelectionFile::Error::None) {
        if (!file.lines.isEmpty())
            std::abort();
        return 0;
    }
    if (file.lines.size() != lines.size() - 1)
        std::abort();
    for (const SelectionFileLine &line : file.lines)
        if (line.name.isEmpty() || !line.request.contains(QLatin1Char('(')))
            std::abort();
    return 0;
}

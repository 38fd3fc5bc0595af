// Program files (.sav) on arbitrary bytes: refused, or split into a plain meter type, the names to
// tick and every further line unchanged.
#include "common/description/cp1251file.h"
#include "common/metertypename.h"
#include "common/testkit/fuzzinput.h"
#include "velkora/core/programming/programfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QStringList lines = cp1251file::linesOf(fuzzinput::bytes(data, size));
    const std::optional<programfile::Content> content = programfile::split(lines);
    if (!content)
        return 0;
    if (!metertypename::isPlain(content->type) || content->lines != lines.mid(1) ||
        content->tickNames.size() > content->lines.size())
        std::abort();
    return 0;
}

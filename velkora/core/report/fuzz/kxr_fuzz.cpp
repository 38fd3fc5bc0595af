// Saved reports (.kxr) on arbitrary bytes: a file is refused with its error or read as a report
// that saves and reads back to the very same bytes.
#include "common/testkit/fuzzinput.h"
#include "velkora/core/report/kxrfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto decoded = kxr::decode(fuzzinput::bytes(data, size).toByteArray());
    const auto *report = std::get_if<Report>(&decoded);
    if (!report)
        return 0;
    const QByteArray saved = kxr::encode(*report);
    const auto again = kxr::decode(saved);
    const auto *reread = std::get_if<Report>(&again);
    if (!reread || kxr::encode(*reread) != saved)
        std::abort();
    return 0;
}

// Template files (.ptn) on arbitrary bytes: refused with the reason, or read as templates that
// write and read back to the very same bytes.
#include "common/testkit/fuzzinput.h"
#include "dcu/templates/templatefile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const auto parsed = templatefile::parse(fuzzinput::bytes(data, size));
    const auto *templates = std::get_if<TemplateList>(&parsed);
    if (!templates)
        return 0;
    const auto encoded = templatefile::encode(*templates);
    const auto *bytes = std::get_if<QByteArray>(&encoded);
    if (!bytes)
        return 0; // a text without a Windows-1251 form cannot come from a file: never here
    const auto again = templatefile::parse(*bytes);
    const auto *reread = std::get_if<TemplateList>(&again);
    if (!reread)
        std::abort();
    const auto reencoded = templatefile::encode(*reread);
    if (std::get<QByteArray>(reencoded) != *bytes)
        std::abort();
    return 0;
}

#include "setup/embedded.h"

// The package and the install list are assembled into the executable's read-only data as they
// are at build time (VELKORA_PACKAGE_FILE, VELKORA_LIST_FILE: their paths as string literals;
// the build recompiles this file when either changes).
__asm__(".pushsection .rodata\n"
        ".balign 16\n"
        "velkora_embedded_package_begin:\n"
        ".incbin \"" VELKORA_PACKAGE_FILE "\"\n"
        "velkora_embedded_package_end:\n"
        ".balign 16\n"
        "velkora_embedded_list_begin:\n"
        ".incbin \"" VELKORA_LIST_FILE "\"\n"
        "velkora_embedded_list_end:\n"
        ".popsection\n");

extern "C" {
extern const char velkora_embedded_package_begin[];
extern const char velkora_embedded_package_end[];
extern const char velkora_embedded_list_begin[];
extern const char velkora_embedded_list_end[];
}

Distribution embeddedDistribution() {
    return {QByteArray::fromRawData(velkora_embedded_package_begin,
                                    velkora_embedded_package_end - velkora_embedded_package_begin),
            QByteArray::fromRawData(velkora_embedded_list_begin,
                                    velkora_embedded_list_end - velkora_embedded_list_begin)};
}

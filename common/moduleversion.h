#pragma once

// The version of a module file: every module of the home folder exports it under this name, so
// that the About window can list the versions of the modules the program uses.
// VELKORA_VERSION, the version of the build, comes with the velkora_common library.
#define VELKORA_MODULE_VERSION_EXPORT "ModuleVersion"
#define VELKORA_MODULE_VERSION(text)                                                               \
    extern "C" __attribute__((visibility("default"))) const char *ModuleVersion() {                \
        return text;                                                                               \
    }

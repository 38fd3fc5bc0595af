#pragma once

#include <QString>

// Whether a library of the Plugin folder may be loaded into the program: it is tried first in a
// child process (loaded, asked GetTypeInfo, SetMenu and SetButton), so that one that crashes
// while loading or answering ends the child, not the program.
struct PluginProbe {
    enum class Result {
        Accepted,
        NotLoadable, // the library does not load (not a library, a missing dependency)
        NotAPlugin,  // GetTypeInfo or SetMenu is missing
        Crashed,     // the child ended abnormally while loading or asking it
    };
    Result result = Result::Accepted;
    QString detail; // the loader's text or the missing export's name

    bool accepted() const { return result == Result::Accepted; }
};

// Probes the library at `path`; Accepted when the child could not be started (the library is
// then loaded as it would be without a probe).
PluginProbe probePlugin(const QString &path);

#pragma once

#include <QString>

// Whether a library of the Plugin folder may be loaded into the program: it is tried first in a
// child process (loaded, asked GetTypeInfo, SetMenu and SetButton) within a time limit, so that
// one that crashes, hangs or ends the process while loading or answering ends the child, not the
// program, and never keeps the program from starting.
struct PluginProbe {
    enum class Result {
        Accepted,
        NotLoadable, // the library does not load (not a library, a missing dependency)
        NotAPlugin,  // GetTypeInfo or SetMenu is missing
        Crashed,     // the child ended on a signal while loading or asking it
        Exited,      // the library ended the process itself (exit(), _exit())
        TimedOut,    // the child did not finish within the time limit
    };
    Result result = Result::Accepted;
    QString detail; // the loader's text, the missing export's name, the signal or exit code

    bool accepted() const { return result == Result::Accepted; }
};

// The time a healthy plug-in needs to load and answer is a small part of this, also on a busy
// machine.
inline constexpr int kPluginProbeTimeoutMs = 10000;

// Probes the library at `path` in a child process, killed when it takes longer than `timeoutMs`;
// Accepted when the child could not be started (the library is then loaded as it would be
// without a probe).
PluginProbe probePlugin(const QString &path, int timeoutMs = kPluginProbeTimeoutMs);

// While it lives, an exit() called inside the plug-in `path` (its loading or an answer the host
// asked for) does not end the program silently with the plug-in's code: the program names the
// plug-in on standard error and ends with code 70. One at a time, on the window's thread.
class PluginCallGuard {
public:
    explicit PluginCallGuard(const QString &path);
    ~PluginCallGuard();
    PluginCallGuard(const PluginCallGuard &) = delete;
    PluginCallGuard &operator=(const PluginCallGuard &) = delete;
};

// Why the plug-in file `path` in `folder` may not be loaded: the file or the folder can be
// written by others than their owner, or belongs to another user than this one or root (anyone
// who may change the file could run code in the program). Empty when both are safe.
QString unsafePluginFile(const QString &path, const QString &folder);

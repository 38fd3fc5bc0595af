#pragma once

#include <functional>
#include <optional>
#include <QtGlobal>

// Runs `action` in a forked child whose RLIMIT_FSIZE is `limitBytes`, with SIGXFSZ ignored, so
// that every write past the limit fails with EFBIG as a write on a full disk fails. Returns the
// action's result as the child reports it, or nothing when the child could not be started or did
// not end normally (a crash). The child shares nothing with the parent afterwards: check the
// files it wrote from the parent.
std::optional<bool> runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()> &action);

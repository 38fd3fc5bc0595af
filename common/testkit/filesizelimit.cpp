/*
 * Forks so that the file-size limit and the ignored SIGXFSZ affect only the child. The parent
 * waits and decodes the exit code: 0 gives true, 1 gives false, and 3 (setrlimit failed), a signal
 * or any other code gives nothing.
 */
#include "common/testkit/filesizelimit.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::optional<bool> runWithFileSizeLimit(qint64 limitBytes, const std::function<bool()> &action) {
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(limitBytes), rlim_t(limitBytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        ::_exit(action() ? 0 : 1);
    }
    int status = 0;
    // Retries a wait interrupted by a signal.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

#include "velkora/plugins/pluginprobe.h"

#include "plugins/contract/pluginexports.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum ChildExit { kChildOk = 0, kNotLoadable = 10, kNoTypeInfo = 11, kNoSetMenu = 12 };

// Runs in the child: only async-safe steps after the work, and _exit so that nothing of the
// program's own clean-up runs twice.
[[noreturn]] void probeInChild(const QByteArray &path, int reportFd) {
    void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *error = ::dlerror();
        if (error) {
            [[maybe_unused]] const ssize_t written = ::write(reportFd, error, std::strlen(error));
        }
        ::_exit(kNotLoadable);
    }
    const auto typeInfo = reinterpret_cast<TGetTypeInfo>(::dlsym(handle, "GetTypeInfo"));
    if (!typeInfo)
        ::_exit(kNoTypeInfo);
    const auto setMenu = reinterpret_cast<TSetMenu>(::dlsym(handle, "SetMenu"));
    if (!setMenu)
        ::_exit(kNoSetMenu);
    TTypeInfo info;
    typeInfo(info);
    std::uint8_t group = kPluginMenuGroupAdd;
    std::int32_t index = 0;
    TMenuButtonInfo item;
    setMenu(group, index, item);
    if (const auto setButton = reinterpret_cast<TPluginSetButton>(::dlsym(handle, "SetButton"))) {
        std::int16_t newBar = 0;
        index = 0;
        TMenuButtonInfo button;
        setButton(newBar, index, button);
    }
    ::_exit(kChildOk);
}

QString readAll(int fd) {
    QByteArray text;
    char chunk[256];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return QString::fromLocal8Bit(text);
}

} // namespace

PluginProbe probePlugin(const QString &path) {
    const QByteArray encoded = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (child == 0) {
        ::close(fds[0]);
        probeInChild(encoded, fds[1]);
    }
    ::close(fds[1]);
    const QString detail = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status))
        return {PluginProbe::Result::Crashed, QString::fromLatin1(::strsignal(WTERMSIG(status)))};
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : kChildOk) {
    case kNotLoadable:
        return {PluginProbe::Result::NotLoadable, detail};
    case kNoTypeInfo:
        return {PluginProbe::Result::NotAPlugin, QStringLiteral("GetTypeInfo")};
    case kNoSetMenu:
        return {PluginProbe::Result::NotAPlugin, QStringLiteral("SetMenu")};
    case kChildOk:
        return {};
    default:
        return {PluginProbe::Result::Crashed, QStringLiteral("exit %1").arg(WEXITSTATUS(status))};
    }
}

#include "velkora/plugins/pluginprobe.h"

#include "plugins/contract/pluginexports.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child's report: the first byte on the pipe says how the probe ended, the rest is detail.
enum Report : char { kOk = 'K', kNotLoadable = 'L', kNoTypeInfo = 'T', kNoSetMenu = 'M' };

// The probe's child ends only through _exit: the program's own clean-up (exit handlers, static
// destructors, Qt's) belongs to the parent, and run in a forked copy it can wait forever on a lock
// another thread held at the fork.
constexpr int kExitCalled = 120;
void leaveAtOnce() {
    ::_exit(kExitCalled);
}

void report(int fd, char code, const char *detail = nullptr) {
    QByteArray bytes(1, code);
    if (detail)
        bytes.append(detail);
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
}

[[noreturn]] void probeInChild(const QByteArray &path, int reportFd) {
    // Registered last, it runs first when the library calls exit(): the child ends at once with
    // nothing on the pipe, which the parent reads as "ended the process".
    std::atexit(leaveAtOnce);
    std::at_quick_exit(leaveAtOnce);
    void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        report(reportFd, kNotLoadable, ::dlerror());
        ::_exit(0);
    }
    const auto typeInfo = reinterpret_cast<TGetTypeInfo>(::dlsym(handle, "GetTypeInfo"));
    if (!typeInfo) {
        report(reportFd, kNoTypeInfo);
        ::_exit(0);
    }
    const auto setMenu = reinterpret_cast<TSetMenu>(::dlsym(handle, "SetMenu"));
    if (!setMenu) {
        report(reportFd, kNoSetMenu);
        ::_exit(0);
    }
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
    report(reportFd, kOk);
    ::_exit(0);
}

// What the child wrote until it closed the pipe, or until the deadline; `finished` is false when
// the deadline came first.
QByteArray readUntil(int fd, const QDeadlineTimer &deadline, bool *finished) {
    QByteArray text;
    char chunk[256];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            *finished = false;
            return text;
        }
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            *finished = true;
            return text;
        }
        if (text.size() < 4096)
            text.append(chunk, got);
    }
}

// Waits for the child until the deadline; false when it is still running then.
bool reap(pid_t child, const QDeadlineTimer &deadline, int *status) {
    for (;;) {
        const pid_t done = ::waitpid(child, status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0 && errno != EINTR)
            return true;
        if (deadline.hasExpired())
            return false;
        ::usleep(10000);
    }
}

PluginProbe fromReport(const QByteArray &report) {
    const QString detail = QString::fromLocal8Bit(report.mid(1));
    switch (report.at(0)) {
    case kOk:
        return {};
    case kNotLoadable:
        return {PluginProbe::Result::NotLoadable, detail};
    case kNoTypeInfo:
        return {PluginProbe::Result::NotAPlugin, QStringLiteral("GetTypeInfo")};
    case kNoSetMenu:
        return {PluginProbe::Result::NotAPlugin, QStringLiteral("SetMenu")};
    default:
        return {PluginProbe::Result::Crashed, detail};
    }
}

} // namespace

PluginProbe probePlugin(const QString &path, int timeoutMs) {
    const QByteArray encoded = QFile::encodeName(path);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const QDeadlineTimer deadline(timeoutMs);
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
    bool finished = false;
    const QByteArray text = readUntil(fds[0], deadline, &finished);
    ::close(fds[0]);
    int status = 0;
    if (!finished || !reap(child, deadline, &status)) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return {PluginProbe::Result::TimedOut, QString::number(timeoutMs / 1000.0)};
    }
    if (WIFSIGNALED(status))
        return {PluginProbe::Result::Crashed, QString::fromLatin1(::strsignal(WTERMSIG(status)))};
    // Only a child that reported the end of its probe went through it; any other end is the
    // library's own exit.
    if (text.isEmpty())
        return {PluginProbe::Result::Exited, WEXITSTATUS(status) == kExitCalled
                                                 ? QStringLiteral("exit")
                                                 : QString::number(WEXITSTATUS(status))};
    return fromReport(text);
}

namespace {

// The plug-in whose code runs now (Windows-1251 is not needed: the path is written as the system
// names it).
QByteArray gCallingInto;

void exitInsidePlugin() {
    if (gCallingInto.isEmpty())
        return;
    const QByteArray text =
        "Velkora: " + gCallingInto + ": модуль расширения завершил программу при загрузке (exit)\n";
    [[maybe_unused]] const ssize_t written = ::write(2, text.constData(), size_t(text.size()));
    ::_exit(70);
}

// The owner may write, and so may root; an owner that is another user, or a write permission for
// the group or everyone, lets someone else put code into the program.
QString unsafeEntry(const QString &path, const QString &what) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return what + QStringLiteral(": владелец - другой пользователь");
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return what + QStringLiteral(": запись разрешена другим пользователям");
    return {};
}

} // namespace

PluginCallGuard::PluginCallGuard(const QString &path) {
    static const bool registered = std::atexit(exitInsidePlugin) == 0;
    (void)registered;
    gCallingInto = QFile::encodeName(path);
}

PluginCallGuard::~PluginCallGuard() {
    gCallingInto.clear();
}

QString unsafePluginFile(const QString &path, const QString &folder) {
    const QString file = unsafeEntry(path, QStringLiteral("файл"));
    return file.isEmpty() ? unsafeEntry(folder, QStringLiteral("папка Plugin")) : file;
}

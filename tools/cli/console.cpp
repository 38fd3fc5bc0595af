#include "console.h"

#include "common/safefile.h"
#include "exitcode.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <sys/stat.h>
#include <unistd.h>

namespace console {
namespace {

// A large write goes past stdio's buffer straight to the file, so its failure shows only in
// fwrite's count and the stream's error flag, not in fflush.
bool writeStandardOutput(const QByteArray &bytes) {
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    const bool ok =
        written == std::size_t(bytes.size()) && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!ok && errno == EPIPE) {
        // The reader went away (`| head`): nothing more can be said there, and the exchange is
        // over and every file written; end quietly, as a pipeline expects.
        std::fflush(stderr);
        std::_Exit(int(ExitCode::Failure));
    }
    return ok;
}

} // namespace

void provideRuntimeFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder =
        QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st {};
        // Only a folder of our own, closed to others, will do; else Qt's own choice and warning.
        if (::lstat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::getuid() && (st.st_mode & 077) == 0)
            qputenv("XDG_RUNTIME_DIR", folder);
    }
}

void ignoreClosedPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

void printError(const QString &label, const QString &message) {
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    std::fprintf(stderr, "%s: %s\n", label.toLocal8Bit().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}

bool writeText(const QString &path, const QString &text) {
    const QByteArray bytes = text.toUtf8();
    if (path == QLatin1String("-"))
        return writeStandardOutput(bytes);
    return writeFileAtomically(path, bytes).ok();
}

} // namespace console

#include "common/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Error = FileResult::Error;

FileResult failed(Error error, int systemError = errno) {
    return FileResult{error, systemError};
}

// The file a write replaces: the target of a symbolic link, the path itself otherwise.
QString replacedPath(const QString &path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

// ".<name>.tmp-" beside `target`: the start of the names of its temporary files.
QString temporaryStem(const QString &target) {
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmp-");
}

// A new, empty temporary file beside `target`, opened for writing with `mode`; -1 on failure.
// Its name carries the writer's process id, so a later write can tell debris from a file another
// process is writing now.
int createTemporary(const QString &target, mode_t mode, QByteArray *name) {
    const QString stem = temporaryStem(target) + QString::number(::getpid()) + QLatin1Char('-');
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name =
            QFile::encodeName(stem + QString::number(QRandomGenerator::global()->generate64(), 36));
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool writeAll(int fd, QByteArrayView bytes) {
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const size_t chunk = size_t(std::min<qsizetype>(left, qsizetype(1) << 30));
        const ssize_t n = ::write(fd, data, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// A rename is durable only once the folder's entry is on the disk; a folder that cannot be
// synced (some file systems refuse) still holds the complete new file.
void syncFolder(const QByteArray &file) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString FileResult::describe() const {
    static const char *const kSteps[] = {
        "",      "missing", "not a regular file", "too large", "open", "read", "write",
        "flush", "replace",
    };
    if (ok())
        return {};
    QString text = QString::fromLatin1(kSteps[int(error)]);
    if (systemError != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(systemError));
    return text;
}

AtomicFile::AtomicFile(const QString &path, FileAccess access)
    : mTarget(replacedPath(path)), mAccess(access) {}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open(OpenMode mode) {
    if (mFd >= 0 || (mode & ~QIODevice::Unbuffered) != QIODevice::WriteOnly)
        return false;
    const QByteArray targetName = QFile::encodeName(mTarget);
    const bool isPrivate = mAccess == FileAccess::Private;
    mode_t permissions = isPrivate ? 0600 : 0666; // a new file: narrowed by the umask
    bool keepMode = false;
    struct stat existing {};
    if (::stat(targetName.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            mResult = failed(Error::NotRegular, 0);
            return false;
        }
        permissions = existing.st_mode & (isPrivate ? 07700 : 07777);
        keepMode = true;
    }
    removeStaleTemporaries(mTarget);
    mFd = createTemporary(mTarget, permissions, &mTemporary);
    if (mFd < 0) {
        mResult = failed(Error::CannotOpen);
        return false;
    }
    if (keepMode && ::fchmod(mFd, permissions) != 0) {
        mResult = failed(Error::CannotOpen);
        discard();
        return false;
    }
    mResult = {};
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 AtomicFile::readData(char *, qint64) {
    return -1;
}

qint64 AtomicFile::writeData(const char *data, qint64 size) {
    if (mFd < 0 || !mResult.ok())
        return -1;
    if (!writeAll(mFd, QByteArrayView(data, qsizetype(size)))) {
        mResult = failed(Error::CannotWrite);
        return -1;
    }
    return size;
}

FileResult AtomicFile::commit() {
    if (mFd < 0)
        return mResult.ok() ? failed(Error::CannotOpen, 0) : mResult;
    if (mResult.ok() && ::fsync(mFd) != 0)
        mResult = failed(Error::CannotFlush);
    // close() reports delayed write errors of some file systems (NFS, quotas).
    if (::close(mFd) != 0 && mResult.ok())
        mResult = failed(Error::CannotFlush);
    mFd = -1;
    QIODevice::close();
    const QByteArray targetName = QFile::encodeName(mTarget);
    if (mResult.ok() && ::rename(mTemporary.constData(), targetName.constData()) != 0)
        mResult = failed(Error::CannotReplace);
    if (!mResult.ok()) {
        discard();
        return mResult;
    }
    mTemporary.clear();
    syncFolder(targetName);
    return mResult;
}

void AtomicFile::discard() {
    const int saved = errno;
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
    if (!mTemporary.isEmpty()) {
        ::unlink(mTemporary.constData());
        mTemporary.clear();
    }
    if (isOpen())
        QIODevice::close();
    errno = saved;
}

void failWritesAtFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

// Removes the entries of `folder` that begin with `prefix` followed by a process id and '-' (the
// temporary files createTemporary() names) whose process no longer runs. A name without a process
// id is of no writer of this kind and stays; so does one of a process that runs (or is another
// user's: EPERM).
void removeDeadWritersFiles(const QString &folder, const QString &prefix,
                            bool (*matches)(const QString &name, const QString &prefix,
                                            qsizetype *idAt)) {
    // Compared as text: a name with '[' or '*' is no pattern.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        qsizetype idAt = 0;
        if (!matches(name, prefix, &idAt))
            continue;
        bool isNumber = false;
        const qint64 pid = name.mid(idAt).section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue;
        ::unlink(QFile::encodeName(folder + QLatin1Char('/') + name).constData());
    }
}

bool startsWithPrefix(const QString &name, const QString &prefix, qsizetype *idAt) {
    *idAt = prefix.size();
    return name.startsWith(prefix);
}

// ".<name>.tmp-<pid>-…" of any target.
bool isTemporaryName(const QString &name, const QString &, qsizetype *idAt) {
    const qsizetype at = name.lastIndexOf(QStringLiteral(".tmp-"));
    *idAt = at + 5;
    return name.startsWith(QLatin1Char('.')) && at > 0;
}

} // namespace

void removeStaleTemporaries(const QString &path) {
    const QFileInfo stem(temporaryStem(replacedPath(path)));
    removeDeadWritersFiles(stem.absolutePath(), stem.fileName(), startsWithPrefix);
}

void removeStaleTemporariesIn(const QString &folder) {
    removeDeadWritersFiles(folder, {}, isTemporaryName);
}

FileResult writeFileAtomically(const QString &path, QByteArrayView bytes, FileAccess access) {
    AtomicFile file(path, access);
    if (!file.open())
        return file.result();
    if (!bytes.isEmpty())
        file.write(bytes.data(), bytes.size());
    return file.commit();
}

FileContent readFileLimited(const QString &path, qint64 maxBytes) {
    FileContent out;
    maxBytes = std::clamp<qint64>(maxBytes, 0, qint64(1) << 40);
    const QByteArray name = QFile::encodeName(path);
    // A look before opening: opening some devices has effects of its own (a serial port raises
    // its lines, a pipe without writer would wait).
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        out.result =
            failed(errno == ENOENT || errno == ENOTDIR ? Error::Missing : Error::CannotOpen);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.result = failed(Error::NotRegular, 0);
        return out;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.result = failed(errno == ENOENT ? Error::Missing : Error::CannotOpen);
        return out;
    }
    // The file may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.result = failed(Error::NotRegular, 0);
    } else if (st.st_size > maxBytes) {
        out.result = failed(Error::TooLarge, 0);
    } else {
        // One byte more than the limit tells a file that grew since fstat.
        out.bytes.resize(qsizetype(std::max<qint64>(st.st_size, 0)) + 1);
        qsizetype got = 0;
        for (;;) {
            if (got == out.bytes.size()) {
                if (got > maxBytes)
                    break;
                out.bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, got * 2 + 4096)));
            }
            const ssize_t n = ::read(fd, out.bytes.data() + got, size_t(out.bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                out.result = failed(Error::CannotRead);
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        out.bytes.truncate(got);
        if (out.result.ok() && got > maxBytes)
            out.result = failed(Error::TooLarge, 0);
        if (!out.result.ok())
            out.bytes.clear();
    }
    ::close(fd);
    return out;
}

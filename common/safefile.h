#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

// The one way the system writes and reads its files whole.
//
// Writing: the bytes go to a new temporary file in the target's folder
// (".<name>.tmp-<pid>-<random>"); every write, the flush to the disk (fsync) and the close are
// checked; only then is the temporary file renamed over the target. On any failure the temporary
// file is removed and the target is left exactly as it was: a full disk, a file-size limit or a
// killed process never leaves a truncated file and never destroys the previous one; what a killed
// process left is removed by the next write of that file.
//
// Reading: only regular files are read (a folder, a pipe or a device such as /dev/zero is refused
// without reading a byte), and never more than the caller's limit.

// The outcome of a safe file operation; ok() when it succeeded.
struct FileResult {
    enum class Error {
        None,
        Missing,       // read: there is no such file
        NotRegular,    // the path names a folder, a pipe or a device: refused
        TooLarge,      // read: the file is larger than the reader's limit
        CannotOpen,    // the file (read) or the temporary file beside the target (write)
        CannotRead,    // read: the system failed while reading
        CannotWrite,   // write: a write failed or stopped short (full disk, file-size limit)
        CannotFlush,   // write: the data could not be flushed to the disk or the file closed
        CannotReplace, // write: the temporary file could not be renamed over the target
    };

    Error error = Error::None;
    int systemError = 0; // errno of the failing call; 0 when no system call failed

    bool ok() const { return error == Error::None; }
    // A short technical description ("write: No space left on device") for logs and for the
    // detail line of a coded message; empty when ok().
    QString describe() const;
};

// Who may read a file a write creates. `Private`: only its owner (0600), for files that hold
// passwords or user records; an existing private file that others could read is narrowed to its
// owner too. `AsUmask`: a new file gets the process umask's permissions, an existing one keeps
// its own.
enum class FileAccess { AsUmask, Private };

// The same atomic write for content produced piece by piece (a package, a copied file): a
// write-only device on a temporary file beside the target. Nothing reaches the target before
// commit(); a device destroyed without a successful commit() removes its temporary file. Every
// write is checked; the first failure is kept and returned by commit().
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString &path, FileAccess access = FileAccess::AsUmask);
    ~AtomicFile() override;

    // Creates the temporary file; false (see result()) when the target exists and is not a
    // regular file or no file can be created beside it. Only QIODevice::WriteOnly is accepted.
    bool open(OpenMode mode = QIODevice::WriteOnly) override;
    // Flushes, closes and renames the temporary file over the target; the target is untouched
    // unless the result is ok().
    FileResult commit();
    // The first failure so far (ok() while none).
    FileResult result() const { return mResult; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void discard();

    QString mTarget;
    FileAccess mAccess;
    QByteArray mTemporary;
    int mFd = -1;
    FileResult mResult;
};

// Writes `bytes` to `path` atomically (see above). An existing target keeps its permissions; a
// symbolic link is followed and its target replaced. Refused with NotRegular when the target
// exists and is not a regular file.
FileResult writeFileAtomically(const QString &path, QByteArrayView bytes,
                               FileAccess access = FileAccess::AsUmask);

// Makes the process's writes fail with EFBIG at the file-size limit (RLIMIT_FSIZE) instead of
// ending it with SIGXFSZ, so every writer removes its temporary file, leaves its target as it was
// and reports the failure; the installer undoes what it had done. Every program calls it first.
void failWritesAtFileSizeLimit();

// Removes the temporary files that writes of `path` left beside it when their process was killed
// before it could (a file-size limit, SIGKILL): those of processes that no longer run. Every
// write calls it first, so debris lives only until the next write of the same file.
void removeStaleTemporaries(const QString &path);
// The same for every file of `folder` (a program's own folder at its start, such as the
// settings folder).
void removeStaleTemporariesIn(const QString &folder);

// The content of a regular file of at most `maxBytes` bytes; `result` says why it is empty
// otherwise (Missing, NotRegular, TooLarge, CannotOpen, CannotRead).
struct FileContent {
    QByteArray bytes;
    FileResult result;
};
FileContent readFileLimited(const QString &path, qint64 maxBytes);

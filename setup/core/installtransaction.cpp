/*
 * Records each file-system change of an installation so it can be undone. makeFolder logs the
 * folders it creates. claim moves an existing file aside and records the path as written.
 * writeFile and copyFile claim the path, then write through an atomic writer. rollback deletes
 * written files, restores moved ones, drops scratch and replaced folders and removes created
 * folders newest first. commit only discards the backups.
 */
#include "setup/core/installtransaction.h"

#include "common/safefile.h"
#include <QDir>
#include <QFileInfo>

#include <functional>

bool InstallTransaction::makeFolder(const QString &path) {
    QStringList missing;
    // Walks up to the first existing ancestor and prepends each missing folder. With /a existing,
    // "/a/b/c" gives /a/b, /a/b/c. Reaching the root stops the walk.
    for (QString folder = QDir::cleanPath(path); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &folder : missing) {
        if (!QDir().mkdir(folder))
            return false;
        mFolders.append(folder);
    }
    // Fails when an existing non-folder already sits at path.
    return QFileInfo(path).isDir();
}

bool InstallTransaction::claim(const QString &path) {
    // A path claimed earlier is not moved again, so the first original stays the backup.
    if (mFiles.contains(path))
        return true;
    const QFileInfo existing(path);
    // isSymLink also catches a dangling link, for which exists() is false.
    if (existing.exists() || existing.isSymLink()) {
        if (existing.isDir() && !existing.isSymLink())
            return false;
        if (!QDir().mkpath(mReplacedFolder))
            return false;
        // Backups are named 0, 1, 2… by how many were moved, unique within this transaction.
        const QString aside = mReplacedFolder + QLatin1Char('/') + QString::number(mMoved.size());
        if (!QFile::rename(path, aside))
            return false;
        mMoved.append({path, aside});
    }
    // Recorded even when nothing was there, so rollback removes whatever a partial write leaves.
    mFiles.append(path);
    return true;
}

bool InstallTransaction::replace(const QString &path,
                                 const std::function<bool(const QString &)> &write) {
    return claim(path) && write(path);
}

bool InstallTransaction::writeFile(const QString &path, const QByteArray &bytes,
                                   QFile::Permissions permissions) {
    return replace(path, [&](const QString &target) {
        return writeFileAtomically(target, bytes).ok() &&
               QFile::setPermissions(target, permissions);
    });
}

bool InstallTransaction::copyFile(const QString &source, const QString &path) {
    return replace(path, [&](const QString &target) {
        QFile in(source);
        AtomicFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open())
            return false;
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            // An empty chunk before the end means a read error.
            if (chunk.isEmpty() || out.write(chunk) != chunk.size())
                return false; // the writer removes its temporary file
        }
        return out.commit().ok() && QFile::setPermissions(target, in.permissions());
    });
}

void InstallTransaction::rollback() {
    // Written files go first, so a restored original is not deleted afterwards.
    for (const QString &file : std::as_const(mFiles))
        QFile::remove(file);
    for (const auto &[original, aside] : std::as_const(mMoved))
        QFile::rename(aside, original);
    dropScratch();
    // Reverse creation order removes children before parents; rmdir leaves any folder that is not
    // empty.
    for (auto folder = mFolders.crbegin(); folder != mFolders.crend(); ++folder)
        QDir().rmdir(*folder);
    mFiles.clear();
    mMoved.clear();
    mFolders.clear();
}

void InstallTransaction::commit() {
    dropScratch();
    mFiles.clear();
    mMoved.clear();
    mFolders.clear();
}

void InstallTransaction::dropScratch() {
    for (const QString &folder : std::as_const(mScratch))
        QDir(folder).removeRecursively();
    mScratch.clear();
    QDir(mReplacedFolder).removeRecursively();
}

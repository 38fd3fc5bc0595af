#pragma once

#include <functional>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The changes an installation makes to the file system, kept so that a failed or cancelled
// installation leaves nothing half-installed: folders it created, files it wrote, and files it
// replaced, which wait in a folder of their own until the installation is complete.
class InstallTransaction {
public:
    // `replacedFolder`: where replaced files wait; created on demand, removed at the end.
    explicit InstallTransaction(QString replacedFolder)
        : mReplacedFolder(std::move(replacedFolder)) {}

    // Creates the folder `path` with its missing parents, recording each folder it creates.
    // False when a folder cannot be created.
    bool makeFolder(const QString &path);
    // Makes `path` the installation's own: an existing file there is moved aside (and comes back
    // on rollback). False when it cannot be moved aside.
    bool claim(const QString &path);
    // Writes `bytes` to `path` (claimed first) with `permissions`. False on any failure; nothing
    // is then left at `path` but what was there before.
    bool writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions);
    // Copies the file `source` to `path` (claimed first), keeping its permissions. False as
    // writeFile.
    bool copyFile(const QString &source, const QString &path);
    // A folder removed whole on rollback and on commit (the temporary folder).
    void addScratchFolder(const QString &path) { mScratch.append(path); }

    // Undoes everything: removes written files and scratch folders, puts replaced files back,
    // removes created folders that are empty, last first.
    void rollback();
    // Keeps everything: drops the replaced files and the scratch folders.
    void commit();

private:
    bool replace(const QString &path, const std::function<bool(const QString &)> &write);
    void dropScratch();

    QString mReplacedFolder;
    QStringList mFolders;                  // created, in creation order
    QStringList mFiles;                    // written
    QList<QPair<QString, QString>> mMoved; // original path, where it waits
    QStringList mScratch;
};

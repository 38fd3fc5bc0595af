#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The install list: a Windows-1251 INI text whose section FILES maps each packed file name to
// its destination below the install folder ("\Config\Ini\kx410v6_3.ini") and whose section DIR
// names the folders to create ("\Config\Ini"), each key once, in the list's order. Section and
// key names compare without regard to case.
class InstallList {
public:
    struct File {
        QString name;        // as packed
        QString destination; // as written, starting with '\'
    };

    // The list of `text`; an error names the first entry that would leave the install folder
    // (an absolute path, a ".." component, a packed name with a separator) or a file named
    // twice. Sections other than FILES and DIR are ignored.
    static InstallList parse(QByteArrayView text);

    bool ok() const { return mError.isEmpty(); }
    const QString &error() const { return mError; }

    const QStringList &folders() const { return mFolders; }
    const QList<File> &files() const { return mFiles; }
    // The destination of packed file `name` (any case), or empty when the list has none.
    QString destinationOf(QStringView name) const;

    // The components of a destination or folder entry ("\Config\Ini" -> Config, Ini); empty when
    // it is not a path below the install folder: it must start with one '\' and have no empty,
    // ".", ".." or drive-like ("C:") component.
    static QStringList components(QStringView entry);

private:
    void add(const QString &section, const QString &key, const QString &value);

    QStringList mFolders;
    QList<File> mFiles;
    QString mError;
};

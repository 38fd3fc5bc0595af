#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// The distribution package: a self-unpacking program. Its file is the unpacker program itself,
// then the packed files, then a trailer; run as `<package> <target folder>` it writes every
// packed file, flat, into the target folder.
//
// Layout after the unpacker's bytes, all integers little-endian: per file a 32-bit name length,
// the name (UTF-8), a 32-bit flags word (bit 0: executable), a 64-bit size and the bytes; then
// the trailer: the 64-bit offset of the first file, the 64-bit file count and the magic text
// "VKPACK01".
namespace packagefile {

// One packed file.
struct Entry {
    QString name;
    bool executable = false;
    qint64 offset = 0; // of its bytes in the package
    qint64 size = 0;
};

// The table of a package, or why it could not be read.
struct Contents {
    QList<Entry> entries;
    QString error;          // empty when the table was read
    bool hasPayload = true; // false: a bare unpacker without any trailer
    bool ok() const { return error.isEmpty(); }
};

// A file to pack: its name in the package and where its bytes come from.
struct Source {
    QString name;
    QString path;
};

// Whether `name` can stand for a file written flat into a folder: not empty, not "." or "..",
// no separator, no NUL.
bool isFlatName(QStringView name);

// Reads the table of the package on `device` (open for reading, seekable). A device without the
// trailer reads as a bare unpacker (hasPayload false). Any inconsistency (a name that is not
// flat, two names equal without regard to case, a file outside the package's bytes) is an error.
Contents read(QIODevice &device);

// Writes `unpacker` followed by the files of `sources` and the trailer to `out`. False, with the
// reason in `error`, when a source cannot be read or its name is not flat or is packed twice.
bool write(QIODevice &out, const QByteArray &unpacker, const QList<Source> &sources,
           QString *error);

// Writes every file of the package on `device` into `target` (which must exist), replacing files
// of the same name. False, with the reason in `error`, at the first file that cannot be written;
// files written before it stay.
bool unpack(QIODevice &device, const QString &target, QString *error);

} // namespace packagefile

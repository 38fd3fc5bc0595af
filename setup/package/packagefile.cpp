/*
 * Reads, writes and unpacks the self-unpacking package. write puts the unpacker's bytes first,
 * then each source's header and bytes, then the trailer. read seeks to the trailer and checks the
 * magic. It then walks the table from the first file's offset, checking each entry's bounds, flat
 * name and case-blind uniqueness, and requires the walk to stop exactly where the trailer begins.
 * unpack calls read, then seeks to each entry's bytes and copies them into the target folder
 * through an AtomicFile. The device's position is shared state: readEntry leaves it just past an
 * entry's bytes, where the next header starts.
 */
#include "setup/package/packagefile.h"

#include "common/safefile.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

namespace packagefile {
namespace {

const QByteArray kMagic = QByteArrayLiteral("VKPACK01");
// 8 bytes for the first file's offset, 8 for the count and the 8 bytes of kMagic.
constexpr qint64 kTrailerSize = 24;
// Bit 0 of an entry's flags word.
constexpr quint32 kExecutable = 1;
// 1 MiB (1048576 bytes), which bounds how much copyBytes holds in memory at once.
constexpr qint64 kChunk = 1 << 20;

// Reads exactly sizeof(T) bytes as a little-endian integer; on a short read it returns false and
// leaves `value` unchanged.
template <typename T> bool readInt(QIODevice &device, T &value) {
    char bytes[sizeof(T)];
    if (device.read(bytes, sizeof(T)) != qint64(sizeof(T)))
        return false;
    value = qFromLittleEndian<T>(bytes);
    return true;
}

template <typename T> QByteArray intBytes(T value) {
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}

// Copies `size` bytes from `in` to `out` in chunks.
bool copyBytes(QIODevice &in, QIODevice &out, qint64 size) {
    // A 2.5 MiB copy takes chunks of 1 MiB, 1 MiB and 0.5 MiB. An empty chunk means the input
    // ended or failed early, so the loop stops instead of repeating forever.
    while (size > 0) {
        const QByteArray chunk = in.read(qMin(size, kChunk));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
        size -= chunk.size();
    }
    return true;
}

// Only `error` is set: hasPayload keeps its default of true, so the caller sees a damaged package
// rather than a bare unpacker.
Contents failed(const QString &why) {
    Contents contents;
    contents.error = why;
    return contents;
}

// Reads the entry that starts at the device's position; the position moves past its bytes.
bool readEntry(QIODevice &device, qint64 end, Entry &entry) {
    quint32 nameLength = 0;
    quint32 flags = 0;
    qint64 size = 0;
    // The cap keeps a damaged length from causing a read of up to 4 GiB for a name.
    if (!readInt(device, nameLength) || nameLength > 4096)
        return false;
    const QByteArray name = device.read(nameLength);
    if (name.size() != qint64(nameLength) || !readInt(device, flags) || !readInt(device, size))
        return false;
    entry.name = QString::fromUtf8(name);
    entry.executable = (flags & kExecutable) != 0;
    // The header has just been read, so the position is where the file's bytes start.
    entry.offset = device.pos();
    entry.size = size;
    // The bytes must end at or before `end`, the trailer's start. With end 1000 and offset 980, a
    // size of 30 is rejected. The seek skips the bytes so the next header can be read.
    return size >= 0 && size <= end - entry.offset && device.seek(entry.offset + size);
}

} // namespace

bool isFlatName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

Contents read(QIODevice &device) {
    const qint64 total = device.size();
    // Fewer than 24 bytes cannot hold a trailer, so the device counts as a bare unpacker, not as
    // an error.
    if (total < kTrailerSize || !device.seek(total - kTrailerSize)) {
        Contents bare;
        bare.hasPayload = false;
        return bare;
    }
    quint64 first = 0;
    quint64 count = 0;
    if (!readInt(device, first) || !readInt(device, count))
        return failed(QStringLiteral("the package cannot be read"));
    // Without the magic the device is a bare unpacker, such as the packer program itself before
    // anything is appended.
    if (device.read(kMagic.size()) != kMagic) {
        Contents bare;
        bare.hasPayload = false;
        return bare;
    }
    // Entries must lie wholly between `first` and the trailer.
    const qint64 end = total - kTrailerSize;
    if (first > quint64(end) || !device.seek(qint64(first)))
        return failed(QStringLiteral("the package's table is damaged"));
    Contents contents;
    QSet<QString> seen;
    // `count` comes from the trailer. A damaged, huge count fails at the first entry that runs out
    // of bytes instead of looping on.
    for (quint64 i = 0; i < count; ++i) {
        Entry entry;
        if (!readEntry(device, end, entry))
            return failed(QStringLiteral("the package's file %1 is damaged").arg(i + 1));
        if (!isFlatName(entry.name))
            return failed(QStringLiteral("the package names a file \"%1\"").arg(entry.name));
        // Names are compared in lower case, so "A.ini" and "a.ini" count as the same file.
        if (seen.contains(entry.name.toLower()))
            return failed(QStringLiteral("the package holds \"%1\" twice").arg(entry.name));
        seen.insert(entry.name.toLower());
        contents.entries.append(entry);
    }
    // Leftover bytes before the trailer, or entries running into it, both mean the count and the
    // table disagree.
    if (device.pos() != end)
        return failed(QStringLiteral("the package's table is damaged"));
    return contents;
}

bool write(QIODevice &out, const QByteArray &unpacker, const QList<Source> &sources,
           QString *error) {
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (out.write(unpacker) != unpacker.size())
        return fail(QStringLiteral("cannot write the package"));
    // The first entry starts right after the unpacker's bytes.
    const quint64 first = quint64(unpacker.size());
    QSet<QString> seen;
    for (const Source &source : sources) {
        // These are the same checks read makes, so any package that write completes also passes
        // read.
        if (!isFlatName(source.name))
            return fail(QStringLiteral("\"%1\" is not a flat file name").arg(source.name));
        if (seen.contains(source.name.toLower()))
            return fail(QStringLiteral("\"%1\" is packed twice").arg(source.name));
        seen.insert(source.name.toLower());
        QFile in(source.path);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(source.path, in.errorString()));
        const QByteArray name = source.name.toUtf8();
        // Only the source file's executable permission is carried into the package.
        const quint32 flags = QFileInfo(source.path).isExecutable() ? kExecutable : 0;
        // The field order here must match readEntry: length, name, flags, size.
        const QByteArray head = intBytes<quint32>(quint32(name.size())) + name +
                                intBytes<quint32>(flags) + intBytes<qint64>(in.size());
        if (out.write(head) != head.size() || !copyBytes(in, out, in.size()))
            return fail(QStringLiteral("cannot pack %1").arg(source.path));
    }
    // Any failure returns early, so reaching this point means every source was written and the
    // count is sources.size().
    const QByteArray trailer =
        intBytes<quint64>(first) + intBytes<quint64>(quint64(sources.size())) + kMagic;
    if (out.write(trailer) != trailer.size())
        return fail(QStringLiteral("cannot write the package"));
    return true;
}

bool unpack(QIODevice &device, const QString &target, QString *error) {
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // The table is read again from the same device, so the device must be seekable; each entry
    // below seeks to its own offset.
    const Contents contents = read(device);
    if (!contents.ok())
        return fail(contents.error);
    // A bare unpacker has nothing to write, and that is reported as a failure.
    if (!contents.hasPayload)
        return fail(QStringLiteral("no files are packed"));
    for (const Entry &entry : contents.entries) {
        // read already checked the name is flat, so the path stays directly inside `target`.
        const QString path = target + QLatin1Char('/') + entry.name;
        AtomicFile out(path);
        // An entry is committed only after all of its bytes are copied; entries committed before a
        // failure stay.
        if (!out.open() || !device.seek(entry.offset) || !copyBytes(device, out, entry.size))
            return fail(QStringLiteral("%1: %2").arg(path, out.result().describe()));
        if (const FileResult committed = out.commit(); !committed.ok())
            return fail(QStringLiteral("%1: %2").arg(path, committed.describe()));
        // The permissions are fixed rather than taken from the packer: read-write for the owner
        // and read for everyone else, with execute for all three added for executable entries.
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (entry.executable)
            permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, permissions);
    }
    return true;
}

} // namespace packagefile

// velkora-package: the distribution package's unpacker and, at build time, its packer.
//   <package> TARGET_FOLDER            writes every packed file, flat, into the folder
//   velkora-package pack OUTPUT FILE...  writes a package of the files (packed under their names)
// A package is this program with the files appended, so the package unpacks itself.
#include "setup/package/packagefile.h"

#include "common/safefile.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int complain(const QString &text) {
    std::fprintf(stderr, "velkora-package: %s\n", qPrintable(text));
    return 1;
}

int pack(const QString &self, const QStringList &args) {
    QFile unpacker(self);
    if (!unpacker.open(QIODevice::ReadOnly))
        return complain(unpacker.errorString());
    const QByteArray unpackerBytes = unpacker.readAll();
    QList<packagefile::Source> sources;
    for (const QString &path : args.mid(1))
        sources.append({QFileInfo(path).fileName(), path});
    AtomicFile out(args[0]);
    QString error;
    if (!out.open() || !packagefile::write(out, unpackerBytes, sources, &error))
        return complain(error.isEmpty() ? out.result().describe() : error);
    if (const FileResult committed = out.commit(); !committed.ok())
        return complain(committed.describe());
    QFile::setPermissions(args[0], QFile::permissions(self));
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList args = app.arguments().mid(1);
    QFile package(self);
    if (!package.open(QIODevice::ReadOnly))
        return complain(package.errorString());
    const packagefile::Contents contents = packagefile::read(package);
    if (!contents.hasPayload) {
        if (args.size() >= 2 && args[0] == QStringLiteral("pack"))
            return pack(self, args.mid(1));
        std::fprintf(stderr, "usage: velkora-package pack OUTPUT FILE...\n");
        return 2;
    }
    if (args.size() != 1 || !QFileInfo(args[0]).isDir()) {
        std::fprintf(stderr, "usage: %s TARGET_FOLDER\n", qPrintable(QFileInfo(self).fileName()));
        return 2;
    }
    QString error;
    if (!packagefile::unpack(package, args[0], &error))
        return complain(error);
    return 0;
}

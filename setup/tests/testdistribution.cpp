/*
 * Builds throw-away distributions for the setup tests. testPackage writes each file into a
 * temporary folder and packs them with the unpacker's bytes in front, through packagefile::write,
 * into a memory buffer. testList turns an LF text into the CR LF, Windows-1251 install list.
 * sampleDistribution joins the sample files and list. TestPlaces points every install place at
 * folders under its own temporary root.
 */
#include "testdistribution.h"

#include "common/cp1251.h"
#include "setup/package/packagefile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

QByteArray testPackage(const QList<TestFile> &files) {
    // The unpacker program, read whole, becomes the package's first part. When it cannot be opened
    // the result is empty, just as when a file cannot be written.
    QFile unpacker(QStringLiteral(VELKORA_TEST_UNPACKER));
    if (!unpacker.open(QIODevice::ReadOnly))
        return {};
    QTemporaryDir sources;
    QList<packagefile::Source> packed;
    for (const TestFile &file : files) {
        const QString path = sources.filePath(file.name);
        QFile out(path);
        // A short write counts as failure, so a package never holds a truncated test file.
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
            return {};
        out.close();
        // Only the owner's execute bit is added to the permissions the written file already has.
        if (file.executable)
            out.setPermissions(out.permissions() | QFile::ExeOwner);
        packed.append({file.name, path});
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The buffer is opened write-only and only its bytes are returned. A failing write gives an
    // empty array rather than a partial package.
    if (!packagefile::write(buffer, unpacker.readAll(), packed, nullptr))
        return {};
    return buffer.data();
}

QByteArray testList(const QString &text) {
    QString crlf = text;
    // Each LF becomes CR LF, so "A\nB" becomes "A\r\nB". A text that already has CR LF would get
    // CR CR LF.
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return cp1251::encodeOrReplace(crlf);
}

// Six files, with the two scripts executable. notlisted.txt is packed but has no line in the
// sample list.
QList<TestFile> sampleFiles() {
    return {{"Velkora", "#!/bin/sh\necho velkora\n", true},
            {"velkora-uninstall", "#!/bin/sh\n", true},
            {"kx410v6_3.ini", "[MAIN]\nNAME=kx410v6_3\n"},
            {"kx410v6_3.rep", "TPF0 layout"},
            {"velkora.html", "<html>help</html>"},
            {"notlisted.txt", "packed but not in the list"}};
}

QString sampleList() {
    // [DIR] names four folders below the install folder, nested ones after their parents. [FILES]
    // maps five packed names to backslash paths there.
    return QStringLiteral("[DIR]\n\\Config=\n\\Help=\n\\Save=\n\\Config\\Ini=\n"
                          "[FILES]\n"
                          "Velkora=\\Velkora\n"
                          "kx410v6_3.rep=\\Config\\kx410v6_3.rep\n"
                          "kx410v6_3.ini=\\Config\\Ini\\kx410v6_3.ini\n"
                          "velkora.html=\\Help\\velkora.html\n"
                          "velkora-uninstall=\\velkora-uninstall\n");
}

Distribution sampleDistribution() {
    return {testPackage(sampleFiles()), testList(sampleList())};
}

// Every place lies under `root`, so all of it is removed with the object.
TestPlaces::TestPlaces() {
    places.programFiles = root.filePath(QStringLiteral("opt"));
    places.menuPrograms = root.filePath(QStringLiteral("applications"));
    places.user = SettingsStore(root.filePath(QStringLiteral("settings")));
    places.machine = SettingsStore(root.filePath(QStringLiteral("machine")));
}

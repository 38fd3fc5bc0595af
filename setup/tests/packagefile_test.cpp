/*
 * Tests the package format in memory. It packs files written into a temporary folder, with the
 * eight bytes "UNPACKER" as the unpacker, then reads and unpacks the result from a QBuffer. The
 * tests cover the flat layout with executable flags, a bare unpacker, a damaged size field, and
 * the names the packer refuses.
 */
#include "setup/package/packagefile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class PackageTest : public ::testing::Test {
protected:
    QString source(const QString &name, const QByteArray &bytes) {
        const QString path = mSources.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // A refused pack yields an empty array, which the refusal tests check for.
    QByteArray pack(const QList<packagefile::Source> &sources, QString *error = nullptr) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return packagefile::write(buffer, "UNPACKER", sources, error) ? buffer.data()
                                                                      : QByteArray();
    }
    static packagefile::Contents read(const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return packagefile::read(buffer);
    }

    QTemporaryDir mSources;
};

TEST_F(PackageTest, UnpacksFlatWithProgramsExecutable) {
    const QString program = source("Velkora", "program");
    // Only this source is executable, so unpacking must set execute on Velkora and leave the ini
    // without it.
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    const QByteArray package =
        pack({{"Velkora", program}, {"kx410v6_3.ini", source("kx410v6_3.ini", "[MAIN]")}});
    ASSERT_FALSE(package.isEmpty());
    EXPECT_TRUE(package.startsWith("UNPACKER"));

    QTemporaryDir target;
    QBuffer buffer;
    buffer.setData(package);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    ASSERT_TRUE(packagefile::unpack(buffer, target.path(), &error)) << error.toStdString();
    QFile ini(target.filePath("kx410v6_3.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), "[MAIN]");
    EXPECT_TRUE(QFileInfo(target.filePath("Velkora")).isExecutable());
    EXPECT_FALSE(QFileInfo(target.filePath("kx410v6_3.ini")).isExecutable());
}

TEST_F(PackageTest, UnpackerWithoutFilesIsBare) {
    // Fourteen bytes cannot hold the 24-byte trailer, so they read as bare and not as an error.
    const packagefile::Contents contents = read("just a program");
    EXPECT_TRUE(contents.ok());
    EXPECT_FALSE(contents.hasPayload);
}

TEST_F(PackageTest, DamagedTableIsAnError) {
    QByteArray package = pack({{"a.ini", source("a.ini", "0123456789")}});
    // The file's size made larger than the package holds.
    const qsizetype sizeAt = package.indexOf("a.ini") + 5 + 4;
    package[sizeAt] = char(0x7f);
    EXPECT_FALSE(read(package).ok());
}

struct BadName {
    const char *name;
    const char *packed;
};

// The row's name in test output.
void PrintTo(const BadName &row, std::ostream *out) {
    *out << row.name;
}

class PackerRefuses : public PackageTest, public ::testing::WithParamInterface<BadName> {};

TEST_P(PackerRefuses, NamesThatAreNotFlat) {
    QString error;
    const QString path = source("file", "x");
    // "ok" is packed first, so the failure comes from the second source. "OK" fails only by
    // matching it ignoring case.
    EXPECT_TRUE(
        pack({{"ok", path}, {QString::fromUtf8(GetParam().packed), path}}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

const BadName kBadNames[] = {{"Slash", "Config/x.ini"},
                             {"Backslash", "Config\\x.ini"},
                             {"DotDot", ".."},
                             {"Empty", ""},
                             {"SameNameOtherCase", "OK"}};
INSTANTIATE_TEST_SUITE_P(Names, PackerRefuses, ::testing::ValuesIn(kBadNames),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

/*
 * Tests the Windows-1251 line files against real files in a temporary folder: the bytes written,
 * the lines read back, a failed encode that leaves the old file, and, on reading, LF-only line
 * ends and a missing file.
 */
#include "common/description/cp1251file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    // A file that cannot be opened reads as no bytes, which then fails the byte comparisons.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Cp1251File, WritesCrLfAndReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sel.smr"));
    const QStringList lines = {QStringLiteral("kx410v6_3"),
                               QStringLiteral("Энергия за месяц@EM0PE()")};
    ASSERT_TRUE(cp1251file::writeLines(path, lines));
    // The Cyrillic second line must follow the first line's CR LF directly, one byte per
    // character.
    EXPECT_TRUE(bytesOf(path).startsWith("kx410v6_3\r\n\xdd\xed"));
    EXPECT_TRUE(bytesOf(path).endsWith("EM0PE()\r\n"));
    EXPECT_EQ(cp1251file::readLines(path), lines);
}

TEST(Cp1251File, UnencodableLineLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sel.smr"));
    ASSERT_TRUE(cp1251file::writeLines(path, {QStringLiteral("old")}));
    qsizetype bad = -1;
    EXPECT_FALSE(
        cp1251file::writeLines(path, {QStringLiteral("a"), QStringLiteral("b \u4e2d")}, &bad));
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(bytesOf(path), QByteArray("old\r\n"));
}

TEST(Cp1251File, LfAloneAndMissingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.buf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // LF and CR LF ends are mixed, and the last line has no line end; all three lines must come
    // back.
    file.write("A(1)\n(2)\r\nB(3)");
    file.close();
    EXPECT_EQ(cp1251file::readLines(path),
              QStringList({QStringLiteral("A(1)"), QStringLiteral("(2)"), QStringLiteral("B(3)")}));
    EXPECT_FALSE(cp1251file::readLines(dir.filePath(QStringLiteral("none"))).has_value());
}

} // namespace

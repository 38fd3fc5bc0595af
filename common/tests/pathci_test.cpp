/*
 * Tests pathci::resolve against a temporary home holding Config/Ini/kx410v6_3.ini. Each path
 * component is matched to an existing entry without regard to case, including Cyrillic names.
 * Backslashes count as separators, and leading, doubled and trailing separators are dropped. Once
 * a component has no match, it and everything after it stay as given.
 */
#include "common/pathci.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A home folder with the folder and file names in the case the installation writes them.
class PathCi : public ::testing::Test {
protected:
    // The file only needs to exist, so it is created empty.
    void SetUp() override {
        ASSERT_TRUE(mHome.isValid());
        ASSERT_TRUE(QDir(mHome.path()).mkpath(QStringLiteral("Config/Ini")));
        QFile file(mHome.filePath(QStringLiteral("Config/Ini/kx410v6_3.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString home(const QString &rest) const { return mHome.path() + QLatin1Char('/') + rest; }

    QTemporaryDir mHome;
};

struct Case {
    const char *name;
    const char *relative;
    const char *expected;
};

class PathCiCases : public PathCi, public ::testing::WithParamInterface<Case> {};

TEST_P(PathCiCases, Resolves) {
    const Case &c = GetParam();
    EXPECT_EQ(pathci::resolve(mHome.path(), QString::fromUtf8(c.relative)),
              home(QString::fromUtf8(c.expected)));
}

// Expected paths are relative to the home folder. "MissingFileKeptAsGiven" still corrects the
// folder to Ini before keeping the missing file name unchanged.
const Case kCases[] = {
    {"Exact", "Config/Ini/kx410v6_3.ini", "Config/Ini/kx410v6_3.ini"},
    {"UpperFolderBackslashes", "\\Config\\INI\\kx410v6_3.ini", "Config/Ini/kx410v6_3.ini"},
    {"LowerFolderUpperFile", "config\\ini\\KX410V6_3.INI", "Config/Ini/kx410v6_3.ini"},
    {"MissingFileKeptAsGiven", "Config/ini/KX220Mv02.ini", "Config/Ini/KX220Mv02.ini"},
    {"MissingFolderKeepsRest", "Conf/INI/x.ini", "Conf/INI/x.ini"},
    {"DoubledSeparators", "Config//Ini/", "Config/Ini"},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathCiCases, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Case folding must reach beyond ASCII: ОТЧЕТЫ finds Отчеты.
TEST_F(PathCi, CyrillicNamesMatchWithoutCase) {
    ASSERT_TRUE(QDir(mHome.path()).mkpath(QStringLiteral("Отчеты")));
    EXPECT_EQ(pathci::resolve(mHome.path(), QStringLiteral("ОТЧЕТЫ")),
              home(QStringLiteral("Отчеты")));
}

} // namespace

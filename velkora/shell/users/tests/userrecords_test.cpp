/*
 * Each test gets a new temporary folder with a settings store and UserRecords over it. The tests
 * cover which level a typed password logs in at, reading records back, when the default user
 * counts, and what a repeated installation keeps and overwrites.
 */
#include "common/settingskeys.h"
#include "velkora/shell/users/installdefaults.h"
#include "velkora/shell/users/recordcipher.h"
#include "velkora/shell/users/userrecords.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UserRecordsTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the folder exists before the store takes its
    // path, and the store exists before the records use it.
    QTemporaryDir mDir;
    SettingsStore mStore{mDir.path()};
    UserRecords mUsers{mStore};
};

struct LoginCase {
    const char *name;
    std::vector<std::pair<int, const char *>> records; // level, password
    const char *typed;
    int level;
};

class LoginLevel : public UserRecordsTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginLevel, LowestLevelDigitWins) {
    for (const auto &[level, password] : GetParam().records)
        ASSERT_TRUE(mUsers.write(level, QString::fromUtf8(password), u"user"));
    EXPECT_EQ(mUsers.loginLevel(QString::fromUtf8(GetParam().typed)), GetParam().level);
}

// The same password at two levels gives two distinct value names, because the digit is part of the
// enciphered text. For "x" at 3 and 1, loginLevel tries "0x", then finds "1x" and returns 1. In
// the last case the emoji has no Windows-1251 form, so every value name is nothing and the level
// is -1.
const LoginCase kLogins[] = {
    {"BuiltIn", {{0, "velkora"}}, "velkora", 0},
    {"Ordinary", {{0, "velkora"}, {3, "1"}}, "1", 3},
    {"SamePasswordAtZeroAndTwo", {{2, "secret"}, {0, "secret"}}, "secret", 0},
    {"SamePasswordAtOneAndThree", {{3, "x"}, {1, "x"}}, "x", 1},
    {"WrongPassword", {{0, "velkora"}}, "velkorA", -1},
    {"EmptyTyped", {{0, "velkora"}}, "", -1},
    {"CyrillicPassword", {{2, "пароль"}}, "пароль", 2},
    {"NoWindows1251Form", {{2, "a"}}, "a\xF0\x9F\x98\x80", -1},
};

INSTANTIATE_TEST_SUITE_P(Passwords, LoginLevel, ::testing::ValuesIn(kLogins),
                         [](const auto &info) { return std::string(info.param.name); });

// Here storage order is the order of writing: the level-3 record written first comes first.
TEST_F(UserRecordsTest, RecordsReadBackInStorageOrder) {
    mUsers.write(3, u"b", u"Второй");
    mUsers.write(0, u"a", u"Первый");
    const QList<UserRecord> records = mUsers.records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].level, 3);
    EXPECT_EQ(records[0].password, QStringLiteral("b"));
    EXPECT_EQ(records[0].description, QStringLiteral("Второй"));
    EXPECT_EQ(records[1].level, 0);
    EXPECT_EQ(records[1].valueName, *UserRecords::valueName(0, u"a"));
}

TEST_F(UserRecordsTest, DefaultUserOnlyWhileItsRecordExists) {
    mUsers.write(2, u"dflt", u"d");
    mUsers.setWind(*recordcipher::encipher(u"dflt"));
    EXPECT_EQ(mUsers.defaultUserPassword(), QStringLiteral("dflt"));
    // With the record removed, Wind still holds the stored form, yet there is no default user.
    mUsers.remove(*UserRecords::valueName(2, u"dflt"));
    EXPECT_FALSE(mUsers.defaultUserPassword().has_value());
    mUsers.setWind({});
    EXPECT_FALSE(mUsers.defaultUserPassword().has_value());
}

TEST_F(UserRecordsTest, InstallationWritesAdministratorOnceAndHomeAlways) {
    ASSERT_TRUE(installdefaults::writeInstallation(mStore, QStringLiteral("/opt/a"),
                                                   QStringLiteral("2.1.0.0")));
    EXPECT_EQ(mUsers.loginLevel(installdefaults::kBuiltInPassword), 0);
    EXPECT_EQ(mUsers.defaultUserPassword(), installdefaults::kBuiltInPassword);
    // The second run finds two records (the built-in one and "other"). It adds no administrator
    // and leaves the cleared Wind empty, but it still overwrites Dir with the new home.
    mUsers.write(1, u"other", u"o");
    mUsers.setWind({});
    ASSERT_TRUE(installdefaults::writeInstallation(mStore, QStringLiteral("/opt/b"),
                                                   QStringLiteral("2.1.0.0")));
    EXPECT_EQ(mUsers.records().size(), 2);
    EXPECT_TRUE(mUsers.wind().isEmpty());
    EXPECT_EQ(mStore.text(settingskeys::versionKey(QStringLiteral("2.1.0.0")), u"Dir"),
              QStringLiteral("/opt/b"));
}

} // namespace

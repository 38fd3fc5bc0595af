/*
 * Tests firstStartSettings against a temporary root. The root holds a program folder with
 * Config/Ini and a Velkora file, redirects XDG_DATA_HOME into the root so the user's own home
 * falls at data/velkora, and holds a SettingsStore. The tests check which folder becomes the home
 * and is recorded as the version key's Dir value, how that folder is linked to the program folder,
 * and when default user records are written.
 */
#include "common/settingskeys.h"
#include "setup/core/firststart.h"
#include "setup/core/installconstants.h"
#include "velkora/shell/users/installdefaults.h"
#include "velkora/shell/users/userrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old value is kept so TearDown can restore it for other tests.
        mOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", mRoot.filePath("data").toUtf8());
        QDir().mkpath(mProgram + "/Config/Ini");
        QFile program(mProgram + "/Velkora");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", mOldData); }

    QString dir() const {
        // The home folder that firstStartSettings recorded.
        return mStore.text(settingskeys::versionKey(installconstants::kVersion), u"Dir");
    }

    QTemporaryDir mRoot;
    QByteArray mOldData;
    // Members are initialised in declaration order, so mRoot exists before mProgram, mStore and
    // mOwnHome take paths from it.
    QString mProgram = mRoot.filePath("usr/lib/velkora");
    SettingsStore mStore{mRoot.filePath("settings")};
    QString mOwnHome = mRoot.filePath("data/velkora");
};

TEST_F(FirstStartTest, SharedInstallationGetsAHomeOfTheUsersOwn) {
    EXPECT_EQ(firstStartSettings(mStore, mProgram), mOwnHome);
    EXPECT_EQ(dir(), mOwnHome);
    EXPECT_TRUE(QFileInfo(mOwnHome + "/Save").isDir());
    EXPECT_FALSE(QFileInfo(mOwnHome + "/Save").isSymLink());
    // Save is a real folder of the user's own, while Config is a link back into the program
    // folder.
    EXPECT_EQ(QFileInfo(mOwnHome + "/Config").symLinkTarget(), mProgram + "/Config");
    EXPECT_TRUE(QFileInfo::exists(mOwnHome + "/Config/Ini"));
    UserRecords users(mStore);
    EXPECT_EQ(users.loginLevel(installdefaults::kBuiltInPassword), 0);
    EXPECT_EQ(users.defaultUserPassword(), installdefaults::kBuiltInPassword);
}

TEST_F(FirstStartTest, LaterStartsKeepTheSettingsAndLinkNewEntries) {
    firstStartSettings(mStore, mProgram);
    UserRecords(mStore).write(2, u"second", u"Пользователь");
    // A folder added to the program after the first start must be linked on the next start.
    QDir().mkpath(mProgram + "/Plugin");
    EXPECT_EQ(firstStartSettings(mStore, mProgram), mOwnHome);
    EXPECT_EQ(UserRecords(mStore).records().size(), 2);
    EXPECT_TRUE(QFileInfo(mOwnHome + "/Plugin").isSymLink());
}

TEST_F(FirstStartTest, ProgramFolderWithSaveIsTheHome) {
    QDir().mkpath(mProgram + "/Save");
    EXPECT_EQ(firstStartSettings(mStore, mProgram), mProgram);
    EXPECT_EQ(dir(), mProgram);
    // A program folder that holds Save is used as the home as it is, and no home of the user's own
    // is made.
    EXPECT_FALSE(QFileInfo::exists(mOwnHome));
}

TEST_F(FirstStartTest, ExistingHomeFolderIsKept) {
    mStore.setValue(settingskeys::versionKey(installconstants::kVersion), u"Dir", "/srv/velkora");
    EXPECT_EQ(firstStartSettings(mStore, mProgram), QStringLiteral("/srv/velkora"));
    // An already recorded home means no default user records are written.
    EXPECT_TRUE(UserRecords(mStore).records().isEmpty());
}

} // namespace

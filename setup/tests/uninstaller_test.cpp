/*
 * Tests Uninstaller on a real installation, which SetUp makes from the sample distribution in a
 * temporary machine. They check that what install.log lists is removed, while users' files and the
 * folders holding them stay. They also check that the installation's settings and menu entries go,
 * that paths reaching outside the folder are refused, and that a folder without a log is left
 * alone. The last two tests add a second copy in the same menu group to show that each
 * uninstallation touches only its own records.
 */
#include "common/settingskeys.h"
#include "setup/core/desktopentry.h"
#include "setup/core/installconstants.h"
#include "setup/core/installer.h"
#include "setup/core/installsettings.h"
#include "setup/core/uninstaller.h"
#include "testdistribution.h"
#include "velkora/shell/users/userrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace installconstants;

// Creates the parent folders first. Returns true only when the file opened and every byte of
// `bytes` (by default "x") was written.
bool writeFile(const QString &path, const QByteArray &bytes = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class UninstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallObserver silent;
        // The installer gets a callback that returns -1 for every path it is asked about.
        const Installer installer(mMachine.places, [](const QString &) { return qint64(-1); });
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
        // against a half-made installation.
        ASSERT_EQ(installer.install(sampleDistribution(), mFolder, defaultGroup(), silent).outcome,
                  InstallOutcome::Installed);
    }

    // Adds `line` to install.log, as a damaged or altered log would have it.
    void appendToLog(const QString &line) {
        // Append mode keeps the log's existing lines; each added line is written as UTF-8 with a
        // CR LF end.
        QFile log(mFolder + "/install.log");
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(line.toUtf8() + "\r\n");
    }

    TestPlaces mMachine;
    // The folder name holds a space and the version, and it lies under the machine root so it goes
    // with it.
    QString mFolder = mMachine.path(QStringLiteral("opt/Velkora 2.1.0.0"));
};

TEST_F(UninstallerTest, RemovesWhatTheLogListsAndKeepsTheUsersFiles) {
    // Two files the installation never wrote: a save in Save and a layout beside the installed one
    // in Config.
    ASSERT_TRUE(writeFile(mFolder + "/Save/meter.sav"));
    ASSERT_TRUE(writeFile(mFolder + "/Config/mine.rep"));

    const Uninstaller::Result result = Uninstaller(mMachine.places, mFolder).uninstall();
    ASSERT_TRUE(result.done);
    // Config and Save are kept because they still hold the users' files; they are listed in that
    // order.
    EXPECT_EQ(result.kept, QStringList({mFolder + "/Config", mFolder + "/Save"}));
    EXPECT_TRUE(result.refused.isEmpty());

    QStringList left;
    QDir folder(mFolder);
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        left.append(name);
    EXPECT_EQ(left, QStringList({"Config", "Save"}));
    EXPECT_TRUE(QFileInfo::exists(mFolder + "/Save/meter.sav"));
    EXPECT_TRUE(QFileInfo::exists(mFolder + "/Config/mine.rep"));
    // Config/Ini held only the installed .ini, so it is removed even though its parent stays.
    EXPECT_FALSE(QFileInfo::exists(mFolder + "/Config/Ini"));
}

TEST_F(UninstallerTest, RemovesShortcutsAndTheInstallationsSettingsOnly) {
    Uninstaller(mMachine.places, mFolder).uninstall();
    SettingsStore &user = mMachine.places.user;
    // Both menu-record keys, this version's Dir, and the machine's uninstall entry must all be
    // gone, as well as the menu group folder.
    EXPECT_TRUE(user.values(cutFilesKey()).isEmpty());
    EXPECT_TRUE(user.values(cutDirKey()).isEmpty());
    EXPECT_FALSE(user.contains(settingskeys::versionKey(kVersion), u"Dir"));
    EXPECT_TRUE(mMachine.places.machine.values(uninstallKey()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(mMachine.places.menuPrograms + "/Velkora 2.1.0.0"));
    // The users' records are theirs: a later installation logs in as before.
    EXPECT_EQ(UserRecords(user).records().size(), 1);
}

TEST_F(UninstallerTest, EmptyInstallFolderIsRemoved) {
    Uninstaller(mMachine.places, mFolder).uninstall();
    EXPECT_FALSE(QFileInfo::exists(mFolder));
}

TEST_F(UninstallerTest, NeverRemovesAPathOutsideTheInstallFolder) {
    const QString outside = mMachine.path("outside");
    ASSERT_TRUE(writeFile(outside + "/victim"));
    ASSERT_TRUE(writeFile(outside + "/linked/victim"));
    // A symlink inside the install folder that points at a folder outside it.
    ASSERT_TRUE(QFile::link(outside + "/linked", mFolder + "/Linked"));
    // Four log lines that each reach outside: an absolute path, a ".." escape, a path through the
    // Linked symlink, and a relative path.
    appendToLog(outside + "/victim");
    appendToLog(mFolder + "/../outside/victim");
    appendToLog(mFolder + "/Linked/victim");
    appendToLog("relative/victim");
    // A menu record also names the outside file.
    mMachine.places.user.setValue(cutFilesKey(), outside + "/victim", {});

    const Uninstaller::Result result = Uninstaller(mMachine.places, mFolder).uninstall();
    // Four refusals are expected, and both files outside survive.
    EXPECT_EQ(result.refused.size(), 4);
    EXPECT_TRUE(QFileInfo::exists(outside + "/victim"));
    EXPECT_TRUE(QFileInfo::exists(outside + "/linked/victim"));
}

TEST_F(UninstallerTest, KeepsDirOfAnotherInstallation) {
    const QString key = settingskeys::versionKey(kVersion);
    // Dir names another folder, so uninstalling this one must leave the value unchanged.
    mMachine.places.user.setValue(key, u"Dir", mMachine.path("elsewhere"));
    Uninstaller(mMachine.places, mFolder).uninstall();
    EXPECT_EQ(mMachine.places.user.text(key, u"Dir"), mMachine.path("elsewhere"));
}

TEST_F(UninstallerTest, FolderWithoutLogIsLeftAlone) {
    // Without install.log, hasLog is false, nothing is removed, and the message names the missing
    // log.
    ASSERT_TRUE(QFile::remove(mFolder + "/install.log"));
    const Uninstaller uninstaller(mMachine.places, mFolder);
    EXPECT_FALSE(uninstaller.hasLog());
    const Uninstaller::Result result = uninstaller.uninstall();
    EXPECT_FALSE(result.done);
    EXPECT_TRUE(result.message.contains(QStringLiteral("install.log")));
    EXPECT_TRUE(QFileInfo::exists(mFolder + "/Velkora"));
}

} // namespace

// A second installation into another folder with the default program group: each has its own
// menu entries and entry in the list of installed programs, and uninstalling one leaves the
// other whole.
TEST_F(UninstallerTest, TwoInstallationsInOneGroupEachKeepTheirOwn) {
    const QString second = mMachine.path(QStringLiteral("second/Velkora 2.1.0.0"));
    InstallObserver silent;
    const Installer installer(mMachine.places, [](const QString &) { return qint64(-1); });
    ASSERT_EQ(installer.install(sampleDistribution(), second, defaultGroup(), silent).outcome,
              InstallOutcome::Installed);
    const QString group = mMachine.places.menuPrograms + QStringLiteral("/Velkora 2.1.0.0");
    const QString firstEntry = group + QStringLiteral("/Velkora.desktop");
    // Same group and same file name, so the second installation's entry carries the " (2)" suffix.
    const QString secondEntry = group + QStringLiteral("/Velkora (2).desktop");
    EXPECT_EQ(DesktopEntry::installationOf(firstEntry), mFolder);
    EXPECT_EQ(DesktopEntry::installationOf(secondEntry), second);
    SettingsStore &user = mMachine.places.user;
    // Six menu records: three for each installation.
    EXPECT_EQ(user.names(cutFilesKey()).size(), 6);

    ASSERT_TRUE(Uninstaller(mMachine.places, second).uninstall().done);
    EXPECT_FALSE(QFileInfo::exists(secondEntry));
    EXPECT_FALSE(QFileInfo::exists(second));
    // The first installation is whole: its files, menu entries, records and uninstall entry.
    EXPECT_TRUE(QFileInfo::exists(mFolder + "/Velkora"));
    // Each record still left must point at a file that exists and belongs to the first
    // installation.
    for (const QString &file : user.names(cutFilesKey())) {
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_EQ(DesktopEntry::installationOf(file), mFolder) << file.toStdString();
    }
    EXPECT_EQ(user.names(cutFilesKey()).size(), 3);
    // The remaining uninstall entry runs the first installation's own uninstaller.
    EXPECT_EQ(mMachine.places.machine.text(uninstallKey(), u"UninstallString"),
              mFolder + "/velkora-uninstall");

    ASSERT_TRUE(Uninstaller(mMachine.places, mFolder).uninstall().done);
    EXPECT_TRUE(user.values(cutFilesKey()).isEmpty());
    // Once the last entries are removed, the shared group folder itself is removed too.
    EXPECT_FALSE(QFileInfo::exists(group));
    EXPECT_TRUE(mMachine.places.machine.values(uninstallKey()).isEmpty());
}

// The same the other way round: the first uninstalled, the second stays.
TEST_F(UninstallerTest, UninstallingTheFirstLeavesTheSecond) {
    const QString second = mMachine.path(QStringLiteral("second/Velkora 2.1.0.0"));
    InstallObserver silent;
    const Installer installer(mMachine.places, [](const QString &) { return qint64(-1); });
    ASSERT_EQ(installer.install(sampleDistribution(), second, defaultGroup(), silent).outcome,
              InstallOutcome::Installed);
    ASSERT_TRUE(Uninstaller(mMachine.places, mFolder).uninstall().done);
    const QString group = mMachine.places.menuPrograms + QStringLiteral("/Velkora 2.1.0.0");
    EXPECT_FALSE(QFileInfo::exists(group + QStringLiteral("/Velkora.desktop")));
    EXPECT_EQ(DesktopEntry::installationOf(group + QStringLiteral("/Velkora (2).desktop")), second);
    EXPECT_EQ(mMachine.places.user.names(cutFilesKey()).size(), 3);
    // Dir now names the second installation, the one still on the machine.
    EXPECT_EQ(mMachine.places.user.text(settingskeys::versionKey(kVersion), u"Dir"), second);
    // The first's entry in the list of installed programs is gone, the second's is there.
    EXPECT_TRUE(mMachine.places.machine.values(uninstallKey()).isEmpty());
    QStringList uninstallers;
    // The second installation's uninstall entry lies under the keys uninstallKeysOf returns for
    // its folder, not under uninstallKey.
    for (const QString &key : installsettings::uninstallKeysOf(second))
        uninstallers.append(mMachine.places.machine.text(key, u"UninstallString"));
    EXPECT_TRUE(uninstallers.contains(second + "/velkora-uninstall"));
}

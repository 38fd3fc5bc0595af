/*
 * Tests Installer::install end to end on a TestPlaces machine with the sample distribution. It
 * checks the log and file tree, the settings, shortcuts and uninstall entry, refusal for lack of
 * free space, and rollback after a failed copy, an unpack that writes nothing, a cancel or a
 * damaged list. The free-space query and the unpack step are injected through the Installer
 * constructor from mFree and mUnpack. expectNothingInstalled is the shared check that a refused,
 * failed or cancelled run left no trace.
 */
#include "common/description/cp1251file.h"
#include "common/settingskeys.h"
#include "setup/core/desktopentry.h"
#include "setup/core/installconstants.h"
#include "setup/core/installer.h"
#include "testdistribution.h"
#include "velkora/shell/users/installdefaults.h"
#include "velkora/shell/users/userrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace installconstants;

QByteArray contentOf(const QString &path) {
    QFile file(path);
    // An unreadable file yields a marker that no expected content matches.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry below `folder`, relative, sorted: what a failed installation must leave as found.
QStringList tree(const QString &folder) {
    QStringList out;
    QDir dir(folder);
    if (!dir.exists())
        return {QStringLiteral("<none>")};
    // Hidden entries are listed too, so a leftover dotfile also breaks the comparison.
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        out.append(name);
        for (const QString &below : tree(dir.filePath(name)))
            if (below != QStringLiteral("<none>"))
                out.append(name + QLatin1Char('/') + below);
    }
    return out;
}

class InstallerTest : public ::testing::Test {
protected:
    TestPlaces mMachine;
    // The folder name contains spaces, which the shortcut's Exec line must quote.
    QString mFolder = mMachine.path(QStringLiteral("opt/ORBELIN/Velkora 2.1.0.0"));
    // -1 is an unknown amount of free space; see the "Unknown" row.
    qint64 mFree = -1;
    // Tests may replace this to control what unpacking the package writes.
    Installer::Unpack mUnpack = Installer::runPackage;
    InstallObserver mSilent;

    InstallResult install(const Distribution &distribution, InstallObserver &observer) {
        const Installer installer(
            mMachine.places, [this](const QString &) { return mFree; }, mUnpack);
        return installer.install(distribution, mFolder, defaultGroup(), observer);
    }
    InstallResult install(const Distribution &distribution) {
        return install(distribution, mSilent);
    }

    // Nothing of an installation is left: no settings, no shortcuts, the folder as before.
    void expectNothingInstalled(const QStringList &before) {
        EXPECT_EQ(tree(mFolder), before);
        EXPECT_EQ(tree(mMachine.places.menuPrograms), QStringList{QStringLiteral("<none>")});
        // Neither the home folder setting nor any uninstall value may remain.
        EXPECT_FALSE(mMachine.places.user.contains(settingskeys::versionKey(kVersion), u"Dir"));
        EXPECT_TRUE(mMachine.places.machine.values(uninstallKey()).isEmpty());
    }
};

TEST_F(InstallerTest, FoldersThenFilesInListOrderWithTheLog) {
    const InstallResult result = install(sampleDistribution());
    ASSERT_EQ(result.outcome, InstallOutcome::Installed) << result.message.toStdString();

    const QString f = mFolder + QLatin1Char('/');
    // The folders come first, then the marker line. The log names itself as the first copied file,
    // then the files follow in list order.
    const QStringList expectedLog = {f + "Config",
                                     f + "Help",
                                     f + "Save",
                                     f + "Config/Ini",
                                     "Copy files:",
                                     f + "install.log",
                                     f + "Velkora",
                                     f + "Config/kx410v6_3.rep",
                                     f + "Config/Ini/kx410v6_3.ini",
                                     f + "Help/velkora.html",
                                     f + "velkora-uninstall"};
    EXPECT_EQ(cp1251file::readLines(f + "install.log"), expectedLog);
    EXPECT_EQ(contentOf(f + "Config/Ini/kx410v6_3.ini"), "[MAIN]\nNAME=kx410v6_3\n");
    EXPECT_TRUE(QFileInfo(f + "Velkora").isExecutable());
    EXPECT_FALSE(QFileInfo(f + "Help/velkora.html").isExecutable());
    // The packed file the list does not name is neither copied nor left; no temporary folder.
    EXPECT_EQ(tree(mFolder), QStringList({"Config", "Config/Ini", "Config/Ini/kx410v6_3.ini",
                                          "Config/kx410v6_3.rep", "Help", "Help/velkora.html",
                                          "Save", "Velkora", "install.log", "velkora-uninstall"}));
}

TEST_F(InstallerTest, SettingsShortcutsAndUninstallEntry) {
    ASSERT_EQ(install(sampleDistribution()).outcome, InstallOutcome::Installed);
    SettingsStore &user = mMachine.places.user;
    EXPECT_EQ(user.text(settingskeys::versionKey(kVersion), u"Dir"), mFolder);
    UserRecords users(user);
    EXPECT_EQ(users.loginLevel(installdefaults::kBuiltInPassword), 0);
    EXPECT_EQ(users.defaultUserPassword(), installdefaults::kBuiltInPassword);

    const QString group = mMachine.places.menuPrograms + QStringLiteral("/Velkora 2.1.0.0");
    const QStringList shortcuts = {group + "/Velkora.desktop",
                                   group + "/Удаление программы.desktop",
                                   group + "/Справка/Справка по программе.desktop"};
    EXPECT_EQ(user.names(cutFilesKey()), shortcuts);
    EXPECT_EQ(user.values(cutDirKey()),
              QList<SettingsValue>({{"4", group}, {"3", group}, {"1", group + "/Справка"}}));
    for (const QString &file : shortcuts)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The program's path and the --home folder are each quoted, and installationOf recovers the
    // folder from this entry.
    EXPECT_TRUE(contentOf(shortcuts[0])
                    .contains("Exec=\"" + (mFolder + "/Velkora").toUtf8() + "\" \"--home\" \"" +
                              mFolder.toUtf8() + "\"\n"))
        << contentOf(shortcuts[0]).toStdString();
    EXPECT_EQ(DesktopEntry::installationOf(shortcuts[0]), mFolder);

    EXPECT_EQ(mMachine.places.machine.text(uninstallKey(), u"UninstallString"),
              mFolder + "/velkora-uninstall");
}

TEST_F(InstallerTest, ReinstallKeepsTheUsersOwnRecords) {
    UserRecords users(mMachine.places.user);
    // A record the user wrote before installing survives, and the built-in password is then
    // refused with level -1.
    ASSERT_TRUE(users.write(0, u"own secret", u"Администратор"));
    ASSERT_EQ(install(sampleDistribution()).outcome, InstallOutcome::Installed);
    EXPECT_EQ(users.records().size(), 1);
    EXPECT_EQ(users.loginLevel(installdefaults::kBuiltInPassword), -1);
}

// One free-space row: its name in test output, the bytes the space query reports and the outcome
// expected.
struct SpaceCase {
    const char *name;
    qint64 free;
    InstallOutcome outcome;
};

// The row's name in test output.
void PrintTo(const SpaceCase &row, std::ostream *out) {
    *out << row.name;
}

class FreeSpace : public InstallerTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(FreeSpace, BelowTheNeedNothingIsWritten) {
    mFree = GetParam().free;
    const InstallResult result = install(sampleDistribution());
    EXPECT_EQ(result.outcome, GetParam().outcome);
    if (GetParam().outcome == InstallOutcome::Refused)
        expectNothingInstalled({QStringLiteral("<none>")});
}

// The sample needs 14'000'000 bytes: one byte less refuses, exactly that installs, 0 refuses, and
// -1 (unknown) skips the check.
const SpaceCase kSpace[] = {
    {"OneByteShort", 13'999'999, InstallOutcome::Refused},
    {"Exactly", 14'000'000, InstallOutcome::Installed},
    {"Unknown", -1, InstallOutcome::Installed},
    {"Empty", 0, InstallOutcome::Refused},
};
INSTANTIATE_TEST_SUITE_P(Bytes, FreeSpace, ::testing::ValuesIn(kSpace),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstallerTest, FreeSpaceMessage) {
    mFree = 13'999'999;
    // The available space is 13999999 / 1048576 ≈ 13.35, written with a decimal comma and followed
    // by the exact byte count.
    EXPECT_EQ(install(sampleDistribution()).message,
              QStringLiteral("Недостаточно свободного места на диске!\r\nТребуется: 14 МБ\r\n"
                             "Доступно: 13,35 MБ (13999999 байт)"));
}

TEST_F(InstallerTest, FailedCopyRollsBackAndRestoresReplacedFiles) {
    // An earlier installation's program, and a folder where a file must go: the copy fails.
    ASSERT_TRUE(QDir().mkpath(mFolder + "/Help/velkora.html"));
    QFile old(mFolder + "/Velkora");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    const QStringList before = tree(mFolder);

    const InstallResult result = install(sampleDistribution());
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_EQ(result.message,
              QStringLiteral("ERR110\r\nОшибка копирования файла!\r\nvelkora.html"));
    expectNothingInstalled(before);
    // The earlier program's bytes must be back after the rollback.
    EXPECT_EQ(contentOf(mFolder + "/Velkora"), "old program");
}

TEST_F(InstallerTest, PackageThatDoesNotUnpackGivesErr120AndRollsBack) {
    // The package writes nothing, so the listed files are missing afterwards and the error is
    // ERR120.
    mUnpack = [](const QString &, const QString &) {};
    const InstallResult result = install(sampleDistribution());
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("ERR120\r\nНе все файлы скопированы!\r\n"
                                             "Возможно, мало места на диске!"));
    expectNothingInstalled({QStringLiteral("<none>")});
}

// Cancels at the `at`-th question (0: the one after the package is written).
class CancellingObserver : public InstallObserver {
public:
    explicit CancellingObserver(int at) : mAt(at) {}
    // The count starts at 0. With at 3, calls 0 to 2 carry on, call 3 cancels, and any later call
    // carries on again.
    bool carryOn() override { return mAsked++ != mAt; }

private:
    int mAt;
    int mAsked = 0;
};

TEST_F(InstallerTest, CancelDuringCopyRollsBack) {
    CancellingObserver cancelAtThirdFile(3);
    EXPECT_EQ(install(sampleDistribution(), cancelAtThirdFile).outcome, InstallOutcome::Cancelled);
    expectNothingInstalled({QStringLiteral("<none>")});
}

TEST_F(InstallerTest, NamesMatchWithoutRegardToCase) {
    // The section and folder names are in mixed case. The folder keeps its first spelling, CONFIG,
    // and the packed names match the list ignoring case.
    const QString list = QStringLiteral("[dir]\n\\CONFIG=\n\\config\\Ini=\n[Files]\n"
                                        "KX410V6_3.INI=\\config\\INI\\kx410v6_3.ini\n"
                                        "velkora=\\Velkora\n");
    const InstallResult result = install({testPackage(sampleFiles()), testList(list)});
    ASSERT_EQ(result.outcome, InstallOutcome::Installed) << result.message.toStdString();
    EXPECT_EQ(tree(mFolder), QStringList({"CONFIG", "CONFIG/Ini", "CONFIG/Ini/kx410v6_3.ini",
                                          "Save", "Velkora", "install.log"}));
}

// One damaged-list row: its name, the list text and the detail expected after the fixed message.
struct DamagedCase {
    const char *name;
    const char *list;
    const char *detail;
};

// The row's name in test output.
void PrintTo(const DamagedCase &row, std::ostream *out) {
    *out << row.name;
}

class DamagedDistribution : public InstallerTest,
                            public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedDistribution, StopsBeforeAnythingIsWritten) {
    const InstallResult result =
        install({testPackage(sampleFiles()), testList(QString::fromUtf8(GetParam().list))});
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_EQ(result.message, QStringLiteral("Дистрибутив поврежден, установка невозможна!\r\n") +
                                  QString::fromUtf8(GetParam().detail));
    expectNothingInstalled({QStringLiteral("<none>")});
}

// Each row breaks one rule: a file that is not packed, a destination that leaves the folder
// (through "..", an absolute path, a drive or a slash after the root), a packed name with a
// folder, or a name listed twice ignoring case.
const DamagedCase kDamaged[] = {
    {"FileNotPacked", "[FILES]\nVelkora=\\Velkora\nGraph.dll=\\Plugin\\Graph.dll\n", "Graph.dll"},
    {"DotDotDestination", "[FILES]\nVelkora=\\..\\Velkora\n", "[FILES] Velkora=\\..\\Velkora"},
    {"DotDotInside", "[FILES]\nVelkora=\\Config\\..\\..\\x\n",
     "[FILES] Velkora=\\Config\\..\\..\\x"},
    {"AbsoluteDestination", "[FILES]\nVelkora=/usr/bin/velkora\n",
     "[FILES] Velkora=/usr/bin/velkora"},
    {"SlashAfterRoot", "[FILES]\nVelkora=\\/etc/velkora\n", "[FILES] Velkora=\\/etc/velkora"},
    {"DriveDestination", "[FILES]\nVelkora=\\C:\\Velkora\n", "[FILES] Velkora=\\C:\\Velkora"},
    {"PackedNameWithFolder", "[FILES]\nbin/Velkora=\\Velkora\n", "[FILES] bin/Velkora=\\Velkora"},
    {"DotDotFolder", "[DIR]\n\\..\\outside=\n", "[DIR] \\..\\outside"},
    {"FileTwice", "[FILES]\nVelkora=\\Velkora\nVELKORA=\\Other\n", "[FILES] VELKORA"},
};
INSTANTIATE_TEST_SUITE_P(Lists, DamagedDistribution, ::testing::ValuesIn(kDamaged),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(InstallerTest, TruncatedPackageStopsBeforeAnythingIsWritten) {
    Distribution distribution = sampleDistribution();
    // Removing 40 bytes takes away the whole 24-byte trailer and 16 bytes more, so no table can be
    // read.
    distribution.package.chop(40);
    const InstallResult result = install(distribution);
    EXPECT_EQ(result.outcome, InstallOutcome::Failed);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Дистрибутив поврежден")));
    expectNothingInstalled({QStringLiteral("<none>")});
}

} // namespace

#include "common/settingsstore.h"

#include "common/testkit/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kUsers = QStringLiteral("Velkora\\Options\\USER");
const QString kConfig = QStringLiteral("Velkora\\Options\\Config");

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QString confPath() const { return mStore.folder() + QStringLiteral("/velkora.conf"); }
    QTemporaryDir mDir;
    SettingsStore mStore{mDir.path() + QStringLiteral("/Dorvan")};
};

TEST_F(SettingsStoreTest, MissingKeyAndValueGiveFallback) {
    EXPECT_FALSE(mStore.value(kConfig, u"Wind").has_value());
    EXPECT_EQ(mStore.text(kConfig, u"Passw", QStringLiteral("503218")), QStringLiteral("503218"));
    EXPECT_TRUE(mStore.names(kUsers).isEmpty());
}

// The settings hold the default meter password and the user records: the file and the folder the
// store creates are its owner's only, whatever the umask.
TEST_F(SettingsStoreTest, CreatesItsFileAndFolderForTheOwnerOnly) {
    const mode_t before = ::umask(0022);
    ASSERT_TRUE(mStore.setValue(kUsers, u"name", QStringLiteral("record")));
    ::umask(before);
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(modeOf(confPath()), 0600u);
    EXPECT_EQ(modeOf(mStore.folder()), 0700u);
}

TEST_F(SettingsStoreTest, NamesKeepWriteOrderAndAnyCharacter) {
    const QStringList names = {QStringLiteral("zz+/=="), QStringLiteral("a\"b\\c]"),
                               QStringLiteral("[x]"), QStringLiteral("m\r\nn"),
                               QStringLiteral("Кириллица")};
    for (const QString &name : names)
        ASSERT_TRUE(mStore.setValue(kUsers, name, name + QStringLiteral("=data\"")));
    EXPECT_EQ(mStore.names(kUsers), names);
    // A later store object on the same folder reads what the first wrote.
    SettingsStore other(mStore.folder());
    for (const QString &name : names)
        EXPECT_EQ(other.text(kUsers, name), name + QStringLiteral("=data\""));
}

TEST_F(SettingsStoreTest, RewriteKeepsPlaceRemoveDropsOnlyThatValue) {
    mStore.setValue(kUsers, u"a", QStringLiteral("1"));
    mStore.setValue(kUsers, u"b", QStringLiteral("2"));
    mStore.setValue(kUsers, u"a", QStringLiteral("3"));
    mStore.setValue(kConfig, u"a", QStringLiteral("other key"));
    EXPECT_EQ(mStore.values(kUsers),
              (QList<SettingsValue>{{QStringLiteral("a"), QStringLiteral("3")},
                                    {QStringLiteral("b"), QStringLiteral("2")}}));
    EXPECT_TRUE(mStore.remove(kUsers, u"a"));
    EXPECT_TRUE(mStore.remove(kUsers, u"never"));
    EXPECT_EQ(mStore.names(kUsers), QStringList{QStringLiteral("b")});
    EXPECT_EQ(mStore.text(QStringLiteral("velkora\\options\\config"), u"a"),
              QStringLiteral("other key"));
}

// Lines that cannot be read (a hand edit gone wrong) are reported, used for nothing and written
// back as they were by every rewrite; the rest of the file is used.
TEST_F(SettingsStoreTest, UnreadableLinesAreReportedAndKeptOnRewrite) {
    SettingsStore::takeProblems();
    mStore.setValue(kUsers, u"good", QStringLiteral("1"));
    // A line ending in a stray CR is kept with it (found by the settings fuzz target).
    const QByteArray damaged = "\"broken=\"x\n; a comment\n\"unterminated\"=\"y\n\r\r\nz\r\r\n";
    {
        QFile file(confPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(damaged + "\"late\"=\"2\"\n");
    }
    EXPECT_EQ(mStore.names(kUsers), (QStringList{QStringLiteral("good"), QStringLiteral("late")}));
    const QList<SettingsProblem> problems = SettingsStore::takeProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].kind, SettingsProblem::Kind::UnparsedLines);
    EXPECT_EQ(problems[0].lines, (QList<int>{4, 6, 7, 8}));
    EXPECT_FALSE(problems[0].startedOnDefaults());

    ASSERT_TRUE(mStore.setValue(kUsers, u"good", QStringLiteral("3")));
    ASSERT_TRUE(mStore.setValue(kConfig, u"new", QStringLiteral("4")));
    EXPECT_TRUE(bytesOf(confPath()).contains(damaged));
    EXPECT_EQ(mStore.text(kUsers, u"good"), QStringLiteral("3"));
    EXPECT_EQ(mStore.text(kUsers, u"late"), QStringLiteral("2"));
}

// A file that is no settings text at all is moved aside under a dated name, the store starts from
// the defaults and says so; the next write makes a new file and the damaged one stays.
struct DamagedCase {
    const char *name;
    std::function<void(const QString &conf)> damage;
    SettingsProblem::Kind kind;
};

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

const std::vector<DamagedCase> kDamaged = {
    {"BinaryJunk",
     [](const QString &conf) {
         writeBytes(conf, QByteArray("[Velkora\\Options\\USER]\n\0\x01\xff", 26));
     },
     SettingsProblem::Kind::NotText},
    {"NotUtf8", [](const QString &conf) { writeBytes(conf, "[Velkora]\n\"a\"=\"\xe0\xe1\"\n"); },
     SettingsProblem::Kind::NotText},
    {"LargerThanTheLimit",
     [](const QString &conf) {
         writeBytes(conf, QByteArray(SettingsStore::kMaxFileBytes + 1, '\n'));
     },
     SettingsProblem::Kind::TooLarge},
    // Two million sections: refused by its size at once instead of hanging every start.
    {"TwoMillionSections",
     [](const QString &conf) {
         QByteArray bytes;
         for (int i = 0; i < 2000000; ++i)
             bytes += "[s" + QByteArray::number(i) + "]\n";
         writeBytes(conf, bytes);
     },
     SettingsProblem::Kind::TooLarge},
    {"LinkToDevZero", [](const QString &conf) { QFile::link(QStringLiteral("/dev/zero"), conf); },
     SettingsProblem::Kind::NotRegular},
    {"Pipe", [](const QString &conf) { ::mkfifo(QFile::encodeName(conf).constData(), 0600); },
     SettingsProblem::Kind::NotRegular},
};

class DamagedSettings : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedSettings, AreKeptAsideAndTheStoreStartsOnDefaults) {
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    const QString conf = dir.filePath(QStringLiteral("velkora.conf"));
    GetParam().damage(conf);
    SettingsStore::takeProblems();

    const auto problem = store.check(kUsers);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(problem->kind, GetParam().kind);
    EXPECT_TRUE(problem->startedOnDefaults());
    EXPECT_EQ(problem->file, conf);
    EXPECT_TRUE(problem->keptAs.startsWith(conf + QStringLiteral(".damaged-")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.damaged-\\d{8}-\\d{6}$"))
                    .match(problem->keptAs)
                    .hasMatch())
        << problem->keptAs.toStdString();
    EXPECT_EQ(SettingsStore::takeProblems(), QList<SettingsProblem>{*problem});

    EXPECT_TRUE(store.names(kUsers).isEmpty());
    ASSERT_TRUE(store.setValue(kUsers, u"a", QStringLiteral("1")));
    EXPECT_EQ(store.names(kUsers), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(QFileInfo(problem->keptAs).exists() || QFileInfo(problem->keptAs).isSymLink());
    EXPECT_TRUE(SettingsStore::takeProblems().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, DamagedSettings, ::testing::ValuesIn(kDamaged),
                         [](const auto &info) { return std::string(info.param.name); });

// Section lookup takes linear time: a large file (within the limit) of distinct sections reads
// and rewrites at once rather than after hours.
TEST_F(SettingsStoreTest, ManySectionsReadInLinearTime) {
    QByteArray bytes;
    for (int i = 0; i < 150000; ++i)
        bytes += "[k" + QByteArray::number(i) + "]\n";
    bytes += "[Velkora\\Options\\USER]\n\"a\"=\"1\"\n";
    ASSERT_LT(bytes.size(), SettingsStore::kMaxFileBytes);
    QDir().mkpath(mStore.folder());
    writeBytes(confPath(), bytes);
    EXPECT_EQ(mStore.text(kUsers, u"a"), QStringLiteral("1"));
    ASSERT_TRUE(mStore.setValue(QStringLiteral("Velkora\\K149999"), u"b", QStringLiteral("2")));
    EXPECT_EQ(mStore.text(QStringLiteral("velkora\\k149999"), u"b"), QStringLiteral("2"));
}

// A full disk while the program rewrites its settings: the write is reported as failed and the
// previous file, with the administrator's records, stays byte for byte.
TEST_F(SettingsStoreTest, FailedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(mStore.setValue(kUsers, u"admin", QString(2000, QLatin1Char('r'))));
    const QByteArray before = bytesOf(confPath());
    const auto reported = runWithFileSizeLimit(
        1024, [&] { return !mStore.setValue(kConfig, u"Passw", QString(4000, QLatin1Char('p'))); });
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(*reported);
    EXPECT_EQ(bytesOf(confPath()), before);
    EXPECT_EQ(QDir(mStore.folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("velkora.conf")});
}

TEST_F(SettingsStoreTest, UnwritableFolderFailsAndKeepsNothing) {
    QFile blocker(mDir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store(blocker.fileName() + QStringLiteral("/Dorvan"));
    EXPECT_FALSE(store.setValue(kUsers, u"a", QStringLiteral("1")));
    EXPECT_TRUE(store.names(kUsers).isEmpty());
}

} // namespace

#include "common/safefile.h"

#include "common/testkit/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Error = FileResult::Error;

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file of the folder: a failed write must leave no temporary file behind.
QStringList entriesOf(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

class SafeFileTest : public ::testing::Test {
protected:
    QString path(const char *name) const { return mDir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir mDir;
};

TEST_F(SafeFileTest, ReplacesTheWholeFileAndKeepsItsPermissions) {
    const QString target = path("b.buf");
    ASSERT_TRUE(writeFileAtomically(target, "old content, longer than the new").ok());
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(target, "new").ok());
    EXPECT_EQ(bytesOf(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(mDir.path()), QStringList{"b.buf"});
}

TEST_F(SafeFileTest, FollowsASymbolicLinkAndReplacesItsTarget) {
    const QString target = path("real.conf");
    const QString link = path("link.conf");
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(writeFileAtomically(link, "new").ok());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(target), "new");
}

TEST_F(SafeFileTest, RefusesWhatIsNotARegularFileAndAMissingFolder) {
    EXPECT_EQ(writeFileAtomically(mDir.path(), "x").error, Error::NotRegular);
    EXPECT_EQ(writeFileAtomically(QStringLiteral("/dev/null"), "x").error, Error::NotRegular);
    const FileResult missing = writeFileAtomically(path("no/such/folder/a.txt"), "x");
    EXPECT_EQ(missing.error, Error::CannotOpen);
    EXPECT_EQ(missing.systemError, ENOENT);
    EXPECT_FALSE(missing.describe().isEmpty());
}

// A write that runs into the file-size limit (a full disk) reports the failure, keeps the
// previous file byte for byte and leaves no temporary file.
TEST_F(SafeFileTest, FailedWriteKeepsThePreviousFile) {
    const QString target = path("b.buf");
    const QByteArray old(3000, 'o');
    ASSERT_TRUE(writeFileAtomically(target, old).ok());
    const auto reported = runWithFileSizeLimit(4096, [&] {
        const FileResult r = writeFileAtomically(target, QByteArray(6460, 'n'));
        return r.error == Error::CannotWrite && r.systemError == EFBIG;
    });
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(*reported);
    EXPECT_EQ(bytesOf(target), old);
    EXPECT_EQ(entriesOf(mDir.path()), QStringList{"b.buf"});
}

// The piecewise writer: the target appears only at commit(); a writer dropped without commit (an
// export that failed half-way) or one whose write failed leaves the old file and no temporary.
TEST_F(SafeFileTest, PiecewiseWriterReplacesOnlyOnCommit) {
    const QString target = path("pkg.run");
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());
    {
        AtomicFile dropped(target);
        ASSERT_TRUE(dropped.open());
        EXPECT_EQ(dropped.write("half"), 4);
    }
    EXPECT_EQ(bytesOf(target), "old");
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    file.write("new ");
    file.write("content");
    EXPECT_EQ(bytesOf(target), "old");
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(bytesOf(target), "new content");
    EXPECT_EQ(entriesOf(mDir.path()), QStringList{"pkg.run"});
}

TEST_F(SafeFileTest, PiecewiseWriterKeepsItsFirstFailure) {
    const QString target = path("pkg.run");
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());
    const auto reported = runWithFileSizeLimit(4096, [&] {
        AtomicFile file(target);
        if (!file.open())
            return false;
        file.write(QByteArray(3000, 'a'));
        const bool secondFailed = file.write(QByteArray(3000, 'b')) < 0;
        const FileResult r = file.commit();
        return secondFailed && r.error == Error::CannotWrite && r.systemError == EFBIG;
    });
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(*reported);
    EXPECT_EQ(bytesOf(target), "old");
    EXPECT_EQ(entriesOf(mDir.path()), QStringList{"pkg.run"});
    AtomicFile folder(mDir.path());
    EXPECT_FALSE(folder.open());
    EXPECT_EQ(folder.result().error, Error::NotRegular);
}

// ---------------------------------------------------------------- bounded reads

struct ReadCase {
    const char *name;
    std::function<QString(const QString &folder)> make; // returns the path to read
    qint64 limit;
    Error expected;
    QByteArray bytes;
};

QString fileWith(const QString &folder, const QByteArray &bytes) {
    const QString p = folder + QStringLiteral("/f");
    QFile file(p);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return p;
}

const std::vector<ReadCase> kReads = {
    {"AtTheLimit", [](const QString &d) { return fileWith(d, "12345"); }, 5, Error::None, "12345"},
    {"OverTheLimit",
     [](const QString &d) { return fileWith(d, "123456"); },
     5,
     Error::TooLarge,
     {}},
    {"Empty", [](const QString &d) { return fileWith(d, {}); }, 5, Error::None, {}},
    {"Missing",
     [](const QString &d) { return d + QStringLiteral("/none"); },
     5,
     Error::Missing,
     {}},
    {"Folder", [](const QString &d) { return d; }, 5, Error::NotRegular, {}},
    {"DevZero",
     [](const QString &) { return QStringLiteral("/dev/zero"); },
     5,
     Error::NotRegular,
     {}},
    // A pipe without a writer: refused at once instead of waiting for ever.
    {"Pipe",
     [](const QString &d) {
         const QString p = d + QStringLiteral("/fifo");
         ::mkfifo(QFile::encodeName(p).constData(), 0600);
         return p;
     },
     5,
     Error::NotRegular,
     {}},
    {"LinkToDevZero",
     [](const QString &d) {
         const QString p = d + QStringLiteral("/zero");
         QFile::link(QStringLiteral("/dev/zero"), p);
         return p;
     },
     5,
     Error::NotRegular,
     {}},
};

class BoundedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BoundedRead, ReadsOnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    const FileContent read = readFileLimited(GetParam().make(dir.path()), GetParam().limit);
    EXPECT_EQ(read.result.error, GetParam().expected);
    EXPECT_EQ(read.bytes, GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(SafeFile, BoundedRead, ::testing::ValuesIn(kReads),
                         [](const auto &info) { return std::string(info.param.name); });

mode_t modeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Files that hold passwords or user records: only their owner reads them, whatever the umask, and
// one that others could read before is narrowed.
TEST_F(SafeFileTest, PrivateFilesAreTheOwnersOnly) {
    const mode_t before = ::umask(0022);
    const QString fresh = path("velkora.conf");
    ASSERT_TRUE(writeFileAtomically(fresh, "a", FileAccess::Private).ok());
    EXPECT_EQ(modeOf(fresh), 0600u);
    const QString open = path("old.conf");
    ASSERT_TRUE(writeFileAtomically(open, "a").ok());
    EXPECT_EQ(modeOf(open), 0644u);
    ASSERT_TRUE(writeFileAtomically(open, "b", FileAccess::Private).ok());
    EXPECT_EQ(modeOf(open), 0600u);
    ::umask(before);
}

// The id of a process that has ended.
pid_t deadProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A writer killed before it could clean up (SIGXFSZ, SIGKILL) leaves its temporary file; the
// next write of the same file removes it, and leaves those of a writer still running.
TEST_F(SafeFileTest, TheNextWriteRemovesWhatAKilledWriterLeft) {
    const QString target = path("b.buf");
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file(target);
        if (file.open())
            file.write("half");
        ::_exit(0); // killed, as far as the file knows: no commit, no clean-up
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(entriesOf(mDir.path()).size(), 1);
    EXPECT_TRUE(entriesOf(mDir.path())[0].startsWith(".b.buf.tmp-"));
    const QString running = path(".b.buf.tmp-") + QString::number(::getpid()) + "-x";
    QFile live(running);
    ASSERT_TRUE(live.open(QIODevice::WriteOnly));
    live.close();
    ASSERT_TRUE(writeFileAtomically(target, "whole").ok());
    EXPECT_EQ(entriesOf(mDir.path()), (QStringList{QFileInfo(running).fileName(), "b.buf"}));

    // At a program's start its own folder is swept whole: debris of any file, the live one kept.
    const QString dead = path(".velkora.conf.tmp-") + QString::number(deadProcess()) + "-x";
    QFile debris(dead);
    ASSERT_TRUE(debris.open(QIODevice::WriteOnly));
    debris.close();
    removeStaleTemporariesIn(mDir.path());
    EXPECT_EQ(entriesOf(mDir.path()), (QStringList{QFileInfo(running).fileName(), "b.buf"}));
}

} // namespace

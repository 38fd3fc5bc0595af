// The foundation readers of the home folder's files take bounded memory and never wait on a
// special file; their writer keeps the previous file when the disk is full.
#include "common/description/cp1251file.h"
#include "common/description/meterdescription.h"

#include "common/testkit/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

using Error = FileResult::Error;

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

struct SpecialCase {
    const char *name;
    std::function<void(const QString &path)> make;
    qint64 limit; // of the text-file reader; the description reader has its own
    Error expected;
};

const std::vector<SpecialCase> kSpecial = {
    // A description of 45 MB made of short keys took gigabytes: refused by its size unread.
    {"DescriptionSizedFile",
     [](const QString &p) {
         QByteArray bytes = "[SOMEPARAM]\r\n";
         while (bytes.size() <= MeterDescription::kMaxFileBytes)
             bytes += "a=b\r\n";
         writeBytes(p, bytes);
     },
     MeterDescription::kMaxFileBytes, Error::TooLarge},
    {"Pipe", [](const QString &p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
     cp1251file::kMaxFileBytes, Error::NotRegular},
    {"DevZero", [](const QString &p) { QFile::link(QStringLiteral("/dev/zero"), p); },
     cp1251file::kMaxFileBytes, Error::NotRegular},
    {"Folder", [](const QString &p) { QDir().mkpath(p); }, cp1251file::kMaxFileBytes,
     Error::NotRegular},
};

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFiles, AreRefusedUnread) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kx410v6_3.ini"));
    GetParam().make(path);

    const MeterDescription description(path);
    EXPECT_EQ(description.check().error, GetParam().expected);
    EXPECT_FALSE(description.hasSection(u"SOMEPARAM"));
    EXPECT_EQ(description.info(), QStringList(6, MeterDescription::kNoRequest));

    FileResult result;
    EXPECT_FALSE(cp1251file::readLines(path, &result, GetParam().limit).has_value());
    EXPECT_EQ(result.error, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Readers, SpecialFiles, ::testing::ValuesIn(kSpecial),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DescriptionLimit, AFileWithinTheLimitIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QByteArray bytes = "[INFO]\r\n1=TIME_()\r\n[SOMEPARAM]\r\n";
    for (int i = 0; bytes.size() < MeterDescription::kMaxFileBytes - 64; ++i)
        bytes += "k" + QByteArray::number(i) + "=v\r\n";
    writeBytes(path, bytes);
    const MeterDescription description(path);
    EXPECT_TRUE(description.check().ok());
    EXPECT_EQ(description.info().front(), QStringLiteral("TIME_()"));
    EXPECT_EQ(description.text(u"SOMEPARAM", u"k7"), QStringLiteral("v"));
}

// A program or buffer file written on a full disk: the failure is reported and the previous file
// stays byte for byte.
TEST(TextFileWrite, FailedWriteKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.buf"));
    const QStringList old = {QStringLiteral("kx410v6_3"), QStringLiteral("ET0PE(000123.45)")};
    ASSERT_TRUE(cp1251file::writeLines(path, old));
    const auto reported = runWithFileSizeLimit(4096, [&] {
        FileResult result;
        const bool written = cp1251file::writeLines(
            path, QStringList(400, QStringLiteral("TIME_(12:30:00)")), nullptr, &result);
        return !written && result.error == Error::CannotWrite;
    });
    ASSERT_TRUE(reported.has_value());
    EXPECT_TRUE(*reported);
    EXPECT_EQ(cp1251file::readLines(path), old);
}

} // namespace

// A damaged description is still read for what it holds, but says what is wrong with it, so that
// a read through it can warn instead of listing unformatted values as if all were well.
struct DamageCase {
    const char *name;
    QByteArray bytes;
    QString damage; // the first line of damage(); empty: nothing wrong
};

class DescriptionDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DescriptionDamage, IsCountedAndNamed) {
    const DamageCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("zz.ini");
    writeBytes(path, c.bytes);
    const QString damage = MeterDescription(path).damage();
    EXPECT_EQ(damage.section("\r\n", 0, 0), c.damage);
    if (!c.damage.isEmpty()) {
        EXPECT_TRUE(damage.endsWith("\r\n" + path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DescriptionDamage,
    ::testing::Values(
        DamageCase{"Sound", "; comment\r\n[DATA]\r\nNAME=kx\r\n\r\n[INFO]\r\n1=IDPAS()\r\n", ""},
        DamageCase{"Empty", "", "Описание типа счетчика пусто или не прочитано!"},
        DamageCase{"Binary", QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11),
                   "Описание типа счетчика пусто или не прочитано!"},
        DamageCase{"JunkLines", "[DATA]\r\nNAME=kx\r\ngarbage\r\n=no key\r\n",
                   "Строк неверного вида в описании типа счетчика: 2"},
        DamageCase{"KeyBeforeTheFirstSection", "NAME=kx\r\n[DATA]\r\nA=1\r\n",
                   "Строк неверного вида в описании типа счетчика: 1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DescriptionDamageMissing, AMissingDescriptionIsNotDamaged) {
    EXPECT_EQ(MeterDescription("/nonexistent/zz.ini").damage(), QString());
}

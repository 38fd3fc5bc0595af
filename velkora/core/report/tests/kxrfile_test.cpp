#include "velkora/core/report/kxrfile.h"

#include "reportfixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(KxrFile, SavedReportLoadsAsTheSamePages) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.kxr");
    const Report report = sampleReport();
    ASSERT_FALSE(kxr::save(report, path));
    const auto loaded = kxr::load(path);
    ASSERT_TRUE(std::holds_alternative<Report>(loaded));
    EXPECT_EQ(std::get<Report>(loaded), report);
}

TEST(KxrFile, MissingFileCannotBeOpened) {
    const auto loaded = kxr::load("/nonexistent/folder/report.kxr");
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(loaded));
    EXPECT_EQ(std::get<kxr::Error>(loaded), kxr::Error::CannotOpen);
}

struct Damage {
    const char *name;
    QByteArray (*apply)(QByteArray bytes);
    kxr::Error expected;
};

QByteArray withByte(QByteArray bytes, qsizetype at, char value) {
    bytes[at] = value;
    return bytes;
}

const Damage kDamages[] = {
    {"Empty", [](QByteArray) { return QByteArray(); }, kxr::Error::NotAReport},
    {"OtherFile", [](QByteArray) { return QByteArray("%PDF-1.4 something"); },
     kxr::Error::NotAReport},
    {"HeaderCut", [](QByteArray b) { return b.left(7); }, kxr::Error::Damaged},
    {"PayloadCut", [](QByteArray b) { return b.left(b.size() - 9); }, kxr::Error::Damaged},
    {"TrailingBytes", [](QByteArray b) { return b + "x"; }, kxr::Error::Damaged},
    {"FlippedByte",
     [](QByteArray b) { return withByte(b, b.size() / 2, char(b[b.size() / 2] ^ 0x20)); },
     kxr::Error::Damaged},
    {"NewerVersion", [](QByteArray b) { return withByte(b, 5, 9); }, kxr::Error::NewerVersion},
    {"VersionZero", [](QByteArray b) { return withByte(b, 5, 0); }, kxr::Error::Damaged},
};

class KxrDamage : public testing::TestWithParam<Damage> {};

TEST_P(KxrDamage, IsRefusedWithItsReason) {
    const QByteArray bytes = GetParam().apply(kxr::encode(sampleReport()));
    const auto decoded = kxr::decode(bytes);
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(decoded));
    EXPECT_EQ(std::get<kxr::Error>(decoded), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, KxrDamage, testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.name); });

// A file whose checksum is right but whose content no report has (written by a faulty program)
// is refused as well, without a huge allocation.
TEST(KxrFile, ImpossibleCountsWithAValidChecksumAreRefused) {
    Report report;
    report.pages.resize(1);
    QByteArray bytes = kxr::encode(report);
    // The page's view count is the payload's last four bytes.
    bytes.replace(bytes.size() - 4, 4, QByteArray("\x7f\xff\xff\xff", 4));
    const QByteArray payload = bytes.mid(14);
    // Re-sign the payload with its own checksum, as a faulty writer would.
    const QByteArray resigned = kxr::encode(report).left(10);
    QByteArray forged = resigned;
    quint32 crc = 0xFFFFFFFFu;
    for (char c : payload) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int shift = 24; shift >= 0; shift -= 8)
        forged.append(char((crc >> shift) & 0xFF));
    forged += payload;
    const auto decoded = kxr::decode(forged);
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(decoded));
    EXPECT_EQ(std::get<kxr::Error>(decoded), kxr::Error::Damaged);
}

} // namespace

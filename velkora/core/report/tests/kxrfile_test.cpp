#include "velkora/core/report/kxrfile.h"

#include "reportfixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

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

TEST(KxrFile, MissingOrSpecialFileCannotBeOpened) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.kxr");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A pipe without a writer and /dev/zero would wait or never end: refused unopened.
    for (const QString path :
         {QStringLiteral("/nonexistent/folder/report.kxr"), fifo, QStringLiteral("/dev/zero")}) {
        const auto loaded = kxr::load(path);
        ASSERT_TRUE(std::holds_alternative<kxr::Error>(loaded)) << path.toStdString();
        EXPECT_EQ(std::get<kxr::Error>(loaded), kxr::Error::CannotOpen);
    }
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

// `payload` under the header of `version` with its own checksum, as a faulty writer would sign
// it.
QByteArray signedFile(const QByteArray &payload, quint16 version) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : payload) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    QByteArray file("KXR\x1a", 4);
    file.append(char(version >> 8)).append(char(version & 0xFF));
    for (quint32 value : {quint32(payload.size()), crc})
        for (int shift = 24; shift >= 0; shift -= 8)
            file.append(char((value >> shift) & 0xFF));
    return file + payload;
}

TEST(KxrFile, SigningHelperMatchesTheWriter) {
    const QByteArray bytes = kxr::encode(sampleReport());
    EXPECT_EQ(signedFile(bytes.mid(14), kxr::kVersion), bytes);
}

// A file whose checksum is right but whose content no report has (written by a faulty program)
// is refused as well, without a huge allocation.
TEST(KxrFile, ImpossibleCountsWithAValidChecksumAreRefused) {
    Report report;
    report.pages.resize(1);
    // In the first version the page's view count is the payload's last four bytes.
    QByteArray payload = kxr::encode(report, 1).mid(14);
    payload.replace(payload.size() - 4, 4, QByteArray("\x7f\xff\xff\xff", 4));
    const auto decoded = kxr::decode(signedFile(payload, 1));
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(decoded));
    EXPECT_EQ(std::get<kxr::Error>(decoded), kxr::Error::Damaged);
}

// The version-1 file of `report` with its payload changed by `change`, signed with a valid
// checksum as a faulty writer would sign it (version 1: the payload ends with the last page).
QByteArray forged(const Report &report, const std::function<void(QByteArray &)> &change) {
    QByteArray payload = kxr::encode(report, 1).mid(14);
    change(payload);
    return signedFile(payload, 1);
}

struct ForgedCase {
    const char *name;
    std::function<void(QByteArray &payload)> change;
};

// A page with one line view: the payload ends with its kind and left, top, width, height.
Report oneLinePage() {
    Report report;
    report.pages.resize(1);
    report.pages[0].views.push_back(ReportLineView{QRect(5, 6, 7, 8)});
    return report;
}

void putInt(QByteArray &payload, qsizetype fromEnd, quint32 value) {
    for (int i = 0; i < 4; ++i)
        payload[payload.size() - fromEnd + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// Content no report has, with a valid checksum (written by a faulty program): refused without a
// huge allocation and without arithmetic overflowing on it.
const std::vector<ForgedCase> kForged = {
    {"ImpossibleViewCount", [](QByteArray &p) { putInt(p, 4 + 17, 0x7fffffffu); }},
    {"ViewLeftAtIntMax", [](QByteArray &p) { putInt(p, 16, 0x7fffffffu); }},
    {"ViewWidthAtIntMax", [](QByteArray &p) { putInt(p, 8, 0x7fffffffu); }},
    {"ViewTopAtIntMin", [](QByteArray &p) { putInt(p, 12, 0x80000000u); }},
    {"SheetWiderThanTenMetres", [](QByteArray &p) { putInt(p, 17 + 4 + 1 + 4 + 4 + 4, 100001); }},
};

class KxrForged : public testing::TestWithParam<ForgedCase> {};

TEST_P(KxrForged, IsRefusedAsDamaged) {
    const QByteArray file = forged(oneLinePage(), GetParam().change);
    ASSERT_TRUE(std::holds_alternative<Report>(kxr::decode(forged(oneLinePage(), [](auto &) {}))));
    const auto decoded = kxr::decode(file);
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(decoded));
    EXPECT_EQ(std::get<kxr::Error>(decoded), kxr::Error::Damaged);
}

// Files of the first version hold only the pages; they still load, saying nothing of the
// report.
TEST(KxrFile, FirstVersionFileLoadsWithoutWhatTheReportIsOf) {
    const Report report = sampleReport();
    ASSERT_FALSE(report.info.pageTitles.isEmpty());
    const auto decoded = kxr::decode(kxr::encode(report, 1));
    ASSERT_TRUE(std::holds_alternative<Report>(decoded));
    EXPECT_EQ(std::get<Report>(decoded).pages, report.pages);
    EXPECT_EQ(std::get<Report>(decoded).title, report.title);
    EXPECT_EQ(std::get<Report>(decoded).info, ReportInfo{});
}

// What the report is of goes whole into the file; a moment that is not a date is refused.
TEST(KxrFile, WhatTheReportIsOfIsKeptAndAWrongMomentRefused) {
    Report report = sampleReport();
    report.info.moment = QDateTime(QDate(2025, 12, 24), QTime(12, 30, 15, 250));
    const auto decoded = kxr::decode(kxr::encode(report));
    ASSERT_TRUE(std::holds_alternative<Report>(decoded));
    EXPECT_EQ(std::get<Report>(decoded).info, report.info);

    QByteArray payload = kxr::encode(report).mid(14);
    const QByteArray year = QByteArray("\0"
                                       "2\0"
                                       "0\0"
                                       "2\0"
                                       "5",
                                       8);
    ASSERT_EQ(payload.count(year), 1);
    payload.replace(year, QByteArray("\0"
                                     "2\0"
                                     "0\0"
                                     "x\0"
                                     "5",
                                     8));
    const auto refused = kxr::decode(signedFile(payload, kxr::kVersion));
    ASSERT_TRUE(std::holds_alternative<kxr::Error>(refused));
    EXPECT_EQ(std::get<kxr::Error>(refused), kxr::Error::Damaged);
}

INSTANTIATE_TEST_SUITE_P(Files, KxrForged, testing::ValuesIn(kForged),
                         [](const auto &info) { return std::string(info.param.name); });

// A view spanning the whole int range (made by code, not by a file) is saved saturated instead of
// overflowing QRect's width.
TEST(KxrFile, ViewSpanningTheIntRangeIsSavedSaturated) {
    Report report;
    report.pages.resize(1);
    report.pages[0].views.push_back(
        ReportLineView{QRect(QPoint(-2000000000, 0), QPoint(2000000000, 10))});
    const auto decoded = kxr::decode(kxr::encode(report));
    ASSERT_TRUE(std::holds_alternative<Report>(decoded));
    EXPECT_EQ(viewRect(std::get<Report>(decoded).pages[0].views[0]),
              QRect(-kMaxReportCoordinate, 0, kMaxReportCoordinate, 11));
}

} // namespace

// Every writer of the report engine on a full disk (the file-size limit of a child process
// lowered): the failure is reported and the previous file stays byte for byte.
#include "velkora/core/report/kxrfile.h"
#include "velkora/core/report/reportexport.h"

#include "common/testkit/filesizelimit.h"
#include "reportfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct WriterCase {
    const char *name;
    const char *file;
    std::function<bool(const Report &, const QString &)> write; // true when it wrote
};

const std::vector<WriterCase> kWriters = {
    {"Pdf", "r.pdf",
     [](const Report &r, const QString &p) { return exportPdf(r, p) == ExportResult::Done; }},
    {"Rtf", "r.rtf",
     [](const Report &r, const QString &p) { return exportRtf(r, p) == ExportResult::Done; }},
    {"DelimitedText", "r.csv",
     [](const Report &r, const QString &p) {
         return exportDelimitedText(r, p) == ExportResult::Done;
     }},
    {"Kxr", "r.kxr", [](const Report &r, const QString &p) { return !kxr::save(r, p); }},
};

// A report too large for the lowered limit: many copies of the sample pages.
Report largeReport() {
    Report report = sampleReport();
    const auto pages = report.pages;
    for (int i = 0; i < 40; ++i)
        report.pages.insert(report.pages.end(), pages.begin(), pages.end());
    return report;
}

class FullDisk : public ::testing::TestWithParam<WriterCase> {};

TEST_P(FullDisk, FailureIsReportedAndThePreviousFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam().file));
    const QByteArray old = "the previous file";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const Report report = largeReport();
    const auto wrote = runWithFileSizeLimit(2048, [&] { return GetParam().write(report, path); });
    ASSERT_TRUE(wrote.has_value());
    EXPECT_FALSE(*wrote);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Without the limit the same writer succeeds: the failure above was the disk's.
    EXPECT_TRUE(GetParam().write(report, path));
}

INSTANTIATE_TEST_SUITE_P(ReportWriters, FullDisk, ::testing::ValuesIn(kWriters),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The VirtualMeter on a real pseudo-terminal: start failures, the stable link and the state
// kept between runs.
#include "linkhost.h"

#include "metersim/meterfleet.h"
#include "metersim/virtualmeter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An unknown type fails at start: no device path, an error naming the missing table file, and
// nothing running.
TEST(VirtualMeter, UnknownTypeIsReportedAndNothingRuns) {
    VirtualMeterOptions options;
    options.type = QStringLiteral("nosuchtype");
    VirtualMeter meter(options);
    EXPECT_TRUE(meter.start().isEmpty());
    EXPECT_TRUE(meter.error().contains(QStringLiteral("nosuchtype.txt")))
        << meter.error().toStdString();
    EXPECT_FALSE(meter.isRunning());
}

// The meter lives in an inner block so that it is destroyed before the second run starts. The
// second run must then find the written values in the state file.
TEST(VirtualMeter, KeepsLinkWhileRunningAndStateBetweenRuns) {
    QTemporaryDir dir;
    VirtualMeterOptions options;
    options.type = QStringLiteral("KX220Mv03");
    options.link = dir.filePath(QStringLiteral("meter"));
    options.stateFile = dir.filePath(QStringLiteral("state.json"));
    {
        VirtualMeter meter(options);
        const QString device = meter.start();
        ASSERT_FALSE(device.isEmpty()) << meter.error().toStdString();
        // The link points at the pseudo-terminal path that start() returned.
        EXPECT_EQ(QFileInfo(options.link).symLinkTarget(), device);
        // The host opens the link, as a user's configuration would name it.
        ASSERT_TRUE(linkhost::open(options.link.toLocal8Bit()));
        const QStringList writes{"CONST(04000)", "DATE_(01.01.01.29)"};
        // Two writes go through the host library's programming call. MlTrue32 is the result the
        // test takes as success.
        ASSERT_EQ(SendAutoProgramming(&writes, "", "503218", 0, MlTrue16), MlTrue32);
        const HostEvent *end = linkhost::waitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->code, EvFinished);
        EXPECT_TRUE(end->second.isEmpty());
        // Closes the host's port while the meter is still running, before the block ends.
        PortDestroy();
    }
    // The meter's destruction removes the link it made.
    EXPECT_FALSE(QFileInfo::exists(options.link));
    VirtualMeter again(options);
    ASSERT_FALSE(again.start().isEmpty());
    EXPECT_EQ(again.values("CONST"), (QList<QByteArray>{"04000"}));
    EXPECT_EQ(again.values("DATE_"), (QList<QByteArray>{"01.01.01.29"})); // a Monday
}

// --link never deletes what it did not make: a file, a folder or a link to something else at that
// path stays as it was, and the meter does not start.
struct LinkCase {
    // A named way to put something foreign at the link path before the meter starts.
    const char *name;
    std::function<void(const QString &path)> make;
};

const std::vector<LinkCase> kForeignPaths = {
    {"RegularFile",
     [](const QString &p) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("a user's file");
     }},
    {"Folder", [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p + QStringLiteral("/inside"))); }},
    {"LinkToAFile",
     [](const QString &p) { ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), p)); }},
};

class ForeignLinkPath : public ::testing::TestWithParam<LinkCase> {};

// Start must fail and name the path. The foreign entry must keep its kind and size, and the folder
// must hold nothing but it, so no leftover entry is made.
TEST_P(ForeignLinkPath, IsNeverReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meter"));
    GetParam().make(path);
    const QFileInfo before(path);
    VirtualMeterOptions options;
    options.link = path;
    VirtualMeter meter(options);
    EXPECT_TRUE(meter.start().isEmpty());
    EXPECT_TRUE(meter.error().contains(path)) << meter.error().toStdString();
    EXPECT_FALSE(meter.isRunning());
    const QFileInfo after(path);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.isDir(), before.isDir());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList{QStringLiteral("meter")});
}

INSTANTIATE_TEST_SUITE_P(VirtualMeter, ForeignLinkPath, ::testing::ValuesIn(kForeignPaths),
                         [](const auto &info) { return std::string(info.param.name); });

// A link to a pseudo-terminal path that is not in use, as an earlier run could leave, is replaced
// by a link to the new device. stop() removes it again.
TEST(VirtualMeter, ReplacesTheLinkOfAnEarlierRun) {
    QTemporaryDir dir;
    VirtualMeterOptions options;
    options.link = dir.filePath(QStringLiteral("meter"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/pts/999999"), options.link));
    VirtualMeter meter(options);
    const QString device = meter.start();
    ASSERT_FALSE(device.isEmpty()) << meter.error().toStdString();
    EXPECT_EQ(QFileInfo(options.link).symLinkTarget(), device);
    meter.stop();
    EXPECT_FALSE(QFileInfo(options.link).isSymLink());
}

// An answer far larger than the pseudo-terminal's buffer (a readout of about 1 MB), sent without
// pacing, reaches the host whole: the meter writes as the host reads.
TEST(VirtualMeter, AnswerLargerThanTheLineBufferArrivesWhole) {
    // 10000 rows of 100-byte values make a readout of about 1 MB.
    QTemporaryDir dir;
    QByteArray table = "@type BIGM\n@maker ABC\n@speed 5\nIDPAS\tRW\t-\t1\n";
    const QByteArray value(100, '7');
    constexpr int kRows = 10000;
    // Row addresses run B0000 to B9999, with the index padded to four digits.
    for (int i = 0; i < kRows; ++i)
        table += "B" + QByteArray::number(i).rightJustified(4, '0') + "\tR\t-\t" + value + "\n";
    {
        QFile file(dir.filePath(QStringLiteral("BIGM.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(table);
    }
    VirtualMeterOptions options;
    options.type = QStringLiteral("BIGM");
    options.tablesFolder = dir.path();
    VirtualMeter meter(options);
    const QString device = meter.start();
    ASSERT_FALSE(device.isEmpty()) << meter.error().toStdString();
    ASSERT_TRUE(linkhost::open(device.toLocal8Bit()));
    // Clears earlier events so that waitForEnd reports this readout.
    linkhost::events().clear();
    ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    const HostEvent *end = linkhost::waitForEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, EvFinished);
    // The readout holds the 10000 B rows plus IDPAS, whose flags also contain R.
    EXPECT_EQ(end->first.size(), kRows + 1);
    EXPECT_EQ(end->first.back(), QStringLiteral("B9999(") + QString::fromLatin1(value) + ')');
    // No frame may have been skipped, so the whole answer was written.
    for (const FrameLog::Entry &entry : meter.frames())
        EXPECT_NE(entry.direction, FrameLog::Direction::Skipped) << entry.note.toStdString();
    PortDestroy();
}

// A fleet of three: each meter answers a sign-on with its own identifier and reads out its own
// serial number; the identifier of another meter of the fleet gets no answer.
TEST(MeterFleet, EachMeterHasItsOwnIdentifierAndSerialNumber) {
    // Three meters built from default options. Identifiers and serial numbers count up by the
    // meter's index, so index 2 gets 41000123 + 2 and 0123456 + 2.
    MeterFleet fleet(VirtualMeterOptions(), 3);
    const QStringList devices = fleet.start();
    ASSERT_EQ(devices.size(), 3) << fleet.error().toStdString();
    EXPECT_EQ(fleet.identifier(0), "41000123");
    EXPECT_EQ(fleet.identifier(2), "41000125");
    EXPECT_EQ(fleet.serialNumber(2), "0123458");
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(linkhost::open(devices[k].toLocal8Bit()));
        SetTimerInterval(300);
        ASSERT_EQ(SendAutoDataReadOut(fleet.identifier(k), MlTrue16), MlTrue32);
        const HostEvent *end = linkhost::waitForEnd();
        ASSERT_TRUE(end);
        ASSERT_EQ(end->code, EvFinished);
        EXPECT_TRUE(end->first.contains("SNUMB(" + fleet.serialNumber(k) + ")"))
            << end->first.join(' ').toStdString();
        linkhost::events().clear();
        // A sign-on with the next meter's identifier must go unanswered on this meter's device.
        ASSERT_EQ(SendAutoDataReadOut(fleet.identifier((k + 1) % 3), MlTrue16), MlTrue32);
        end = linkhost::waitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->code, EvNoAnswer);
        // Closes the host port before the next meter's device is opened.
        PortDestroy();
    }
}

// The trailing digits are counted up, keeping leading zeros as long as the width allows: 0999 + 1
// stays four wide, while 99 + 1 grows to 100. SN-07 + 5 gives SN-12. Text with no trailing digits
// gets "-" and the count appended.
TEST(MeterFleet, CountsUpKeepingTheWidth) {
    EXPECT_EQ(MeterFleet::countedUp("41000123", 0), "41000123");
    EXPECT_EQ(MeterFleet::countedUp("0123456", 1), "0123457");
    EXPECT_EQ(MeterFleet::countedUp("0999", 1), "1000");
    EXPECT_EQ(MeterFleet::countedUp("99", 1), "100");
    EXPECT_EQ(MeterFleet::countedUp("SN-07", 5), "SN-12");
    EXPECT_EQ(MeterFleet::countedUp("ABC", 2), "ABC-2");
}

} // namespace

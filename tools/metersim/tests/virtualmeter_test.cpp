// The VirtualMeter on a real pseudo-terminal: start failures, the stable link and the state
// kept between runs.
#include "linkhost.h"

#include "metersim/virtualmeter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(VirtualMeter, UnknownTypeIsReportedAndNothingRuns) {
    VirtualMeterOptions options;
    options.type = QStringLiteral("nosuchtype");
    VirtualMeter meter(options);
    EXPECT_TRUE(meter.start().isEmpty());
    EXPECT_TRUE(meter.error().contains(QStringLiteral("nosuchtype.txt")))
        << meter.error().toStdString();
    EXPECT_FALSE(meter.isRunning());
}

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
        EXPECT_EQ(QFileInfo(options.link).symLinkTarget(), device);
        // The host opens the link, as a user's configuration would name it.
        ASSERT_TRUE(linkhost::open(options.link.toLocal8Bit()));
        const QStringList writes{"CONST(04000)", "DATE_(01.01.01.29)"};
        ASSERT_EQ(SendAutoProgramming(&writes, "", "503218", 0, MlTrue16), MlTrue32);
        const HostEvent *end = linkhost::waitForEnd();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->code, EvFinished);
        EXPECT_TRUE(end->second.isEmpty());
        PortDestroy();
    }
    EXPECT_FALSE(QFileInfo::exists(options.link));
    VirtualMeter again(options);
    ASSERT_FALSE(again.start().isEmpty());
    EXPECT_EQ(again.values("CONST"), (QList<QByteArray>{"04000"}));
    EXPECT_EQ(again.values("DATE_"), (QList<QByteArray>{"01.01.01.29"})); // a Monday
}

} // namespace

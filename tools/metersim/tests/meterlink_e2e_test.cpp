// The real meterlink.so against the virtual meter on a pseudo-terminal: this program is the
// driver's host. The meter is unpaced, so the exchanges take only the driver's own pauses.
#include "linkhost.h"

#include "common/cp1251.h"
#include "metersim/dataset.h"
#include "metersim/simulatedcollector.h"
#include "metersim/virtualmeter.h"

#include <gtest/gtest.h>

namespace {

// Unlike the engine tests, this cp returns a QString, because the driver's request and answer
// lists are QStrings.
QString cp(const char *utf8) {
    return QString::fromUtf8(utf8);
}

class MeterLink : public ::testing::Test {
protected:
    // Starts a meter of `type` and opens the driver on it with the check code of `config`.
    void start(const QString &type, MeterConfig config = {}) {
        VirtualMeterOptions options;
        options.type = type;
        options.config = std::move(config);
        mMeter = std::make_unique<VirtualMeter>(options);
        const QString device = mMeter->start();
        ASSERT_FALSE(device.isEmpty()) << mMeter->error().toStdString();
        ASSERT_TRUE(linkhost::open(device.toLocal8Bit()));
        // The driver is told which check code to expect: MlTrue16 for the sum BCC and 0 otherwise,
        // matching the meter started here.
        SetControlCode(options.config.checkCode == iec::CheckCode::Bcc ? MlTrue16 : 0);
    }
    void TearDown() override {
        // The driver is destroyed before the meter stops, so it does not outlive the line it has
        // open.
        PortDestroy();
        if (mMeter)
            mMeter->stop();
    }
    const HostEvent &finish() {
        const HostEvent *end = linkhost::waitForEnd();
        if (!end) {
            ADD_FAILURE() << "the exchange did not end";
            // A timed-out exchange returns a zeroed event, so callers can still compare its code,
            // which matches no expected event.
            static const HostEvent none{0, 0, {}, {}, {}, 0};
            return none;
        }
        return *end;
    }
    const HostEvent &readList(const QStringList &requests, const QByteArray &password) {
        // Clearing first makes finish() see only the events of this request.
        linkhost::events().clear();
        EXPECT_EQ(SendAutoReadSomeData(&requests, "", password), MlTrue32);
        return finish();
    }
    const HostEvent &readout() {
        linkhost::events().clear();
        EXPECT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
        return finish();
    }

    std::unique_ptr<VirtualMeter> mMeter;
};

// The readout lines a device of `type` holds at start, the running clock left out.
QStringList expectedReadout(const QString &type) {
    // Builds the same model from the shipped table folder to learn what the virtual meter holds at
    // start, decoding each cp1251 line.
    const QString folder = ParamTable::defaultFolder();
    ParamTable table = *ParamTable::load(ParamTable::pathOf(folder, type)).table;
    std::unique_ptr<SimulatedMeter> model =
        table.type() == "DCU4100"
            ? std::make_unique<SimulatedCollector>(std::move(table), folder, 0)
            : std::make_unique<SimulatedMeter>(std::move(table), 0);
    QStringList lines;
    for (const QByteArray &line : model->readoutLines(0))
        lines.append(cp1251::decode(line));
    return lines;
}

QStringList withoutClock(QStringList lines) {
    // TIME_ lines are dropped because the clock moves between the model's readout and the meter's.
    lines.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("TIME_(")); });
    return lines;
}

class ShippedReadout : public MeterLink, public ::testing::WithParamInterface<const char *> {};

TEST_P(ShippedReadout, GivesEveryReadoutLineOfTheTable) {
    const QString type = QString::fromLatin1(GetParam());
    start(type);
    const HostEvent &end = readout();
    ASSERT_EQ(end.code, EvFinished) << end.value;
    EXPECT_EQ(withoutClock(end.first), withoutClock(expectedReadout(type)));
    const auto signOn = std::find_if(linkhost::events().begin(), linkhost::events().end(),
                                     [](const HostEvent &e) { return e.code == EvSignOnAnswer; });
    ASSERT_NE(signOn, linkhost::events().end());
    EXPECT_EQ(signOn->text, type.toLatin1()); // the program takes it as the meter type
}

INSTANTIATE_TEST_SUITE_P(Types, ShippedReadout,
                         ::testing::Values("KX220Mv02", "KX220Mv03", "KX220Mv04", "kx410v6_3",
                                           "kx410v8_4", "DCU4100"),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(MeterLink, ListReadWithPasswordRecordsUnknownAddressAsFailure) {
    start(QStringLiteral("kx410v6_3"));
    // Successful answers arrive in first, one line per value, so VOLTA yields three lines.
    // Failures arrive in second as the request, ~~~ and the error code.
    const HostEvent &end = readList({"SNUMB()", "XXXXX()", "VOLTA()"}, "503218");
    ASSERT_EQ(end.code, EvFinished);
    EXPECT_EQ(end.first, (QStringList{"SNUMB(0123456)", "VOLTA(221.35)", "(219.80)", "(222.04)"}));
    EXPECT_EQ(end.second, QStringList{"XXXXX()~~~(ERR12"});
}

TEST_F(MeterLink, ListWriteChangesValuesThatReadBack) {
    start(QStringLiteral("kx410v6_3"));
    const QStringList writes{"CONST(04000)", cp("GROU1(Ввод 2)"), "SNUMB(1)"};
    linkhost::events().clear();
    // One write sequence with the password. The read-only SNUMB is reported as a failure, while
    // the other writes reach the meter's model, which values() reads directly.
    ASSERT_EQ(SendAutoProgramming(&writes, "", "503218", 0, MlTrue16), MlTrue32);
    const HostEvent &written = finish();
    ASSERT_EQ(written.code, EvFinished);
    EXPECT_EQ(written.second, QStringList{"SNUMB(1)~~~(ERR13"}); // read-only
    EXPECT_EQ(mMeter->values("CONST"), (QList<QByteArray>{"04000"}));
    const HostEvent &read = readList({"CONST()", "GROU1()"}, {});
    ASSERT_EQ(read.code, EvFinished);
    EXPECT_EQ(read.first, (QStringList{"CONST(04000)", cp("GROU1(Ввод 2)")}));
}

TEST_F(MeterLink, WrongPasswordEndsWithError50) {
    start(QStringLiteral("KX220Mv02"));
    const QStringList writes{"CONST(04000)"};
    linkhost::events().clear();
    ASSERT_EQ(SendAutoProgramming(&writes, "", "000000", 0, MlTrue16), MlTrue32);
    const HostEvent &end = finish();
    // A refused password ends the exchange with a protocol error whose value is 50, and the meter
    // keeps the password unaccepted.
    EXPECT_EQ(end.code, EvProtocolError);
    EXPECT_EQ(end.value, 50);
    EXPECT_FALSE(mMeter->passwordAccepted());
}

TEST_F(MeterLink, EchoAndCrcTogether) {
    MeterConfig config;
    config.echo = true;
    config.checkCode = iec::CheckCode::Crc;
    start(QStringLiteral("kx410v8_4"), config);
    const HostEvent &end = readout();
    ASSERT_EQ(end.code, EvFinished);
    EXPECT_EQ(withoutClock(end.first), withoutClock(expectedReadout(QStringLiteral("kx410v8_4"))));
    const HostEvent &read = readList({"IDPAS()"}, "503218");
    ASSERT_EQ(read.code, EvFinished);
    EXPECT_EQ(read.first, QStringList{"IDPAS(41000123)"});
}

// The DCU4100 collector stores the template block as sent, duplicates included. Its readout then
// shows the blocks between NUMBER lines.
TEST_F(MeterLink, CollectorKeepsTheBlocksTheDriverSends) {
    start(QStringLiteral("DCU4100"));
    const QStringList templates{"IDENT(41000123)", "SNUMB()", "IDENT()"};
    linkhost::events().clear();
    ASSERT_EQ(SendAutoProgDCU(&templates, MlTrue16), MlTrue32);
    EXPECT_EQ(finish().code, EvCollectorDone);
    EXPECT_EQ(mMeter->templateBlock(),
              (QList<QByteArray>{"IDENT(41000123)", "SNUMB()", "IDENT()"}));
    const HostEvent &end = readout();
    ASSERT_EQ(end.code, EvFinished);
    EXPECT_TRUE(end.text.startsWith("NUMBER(000010)\r\nIDENT(41000123)\r\nMTYPE(kx410v6_3)\r\n"
                                    "SNUMB(0123456)\r\nNUMBER(000020)"))
        << end.text.toStdString();
}

struct FaultCase {
    const char *name;
    const char *faults;
    // Selects which driver call the fault case runs.
    enum Exchange { Readout, ListRead, ListWrite } exchange;
    int code;
    int value;
    // An empty string means the test makes no check of the failure list.
    const char *failure; // the failure line of a list sequence, when one is expected
};

class MeterLinkFault : public MeterLink, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MeterLinkFault, EndsWithTheExpectedEvent) {
    const FaultCase &c = GetParam();
    QString error;
    MeterConfig config;
    config.faults = *FaultPlan::parse(QString::fromLatin1(c.faults), &error);
    start(QStringLiteral("kx410v6_3"), config);
    const QStringList requests{"SNUMB()"};
    const QStringList writes{"CONST(04000)"};
    linkhost::events().clear();
    if (c.exchange == FaultCase::Readout)
        ASSERT_EQ(SendAutoDataReadOut("", MlTrue16), MlTrue32);
    else if (c.exchange == FaultCase::ListRead)
        ASSERT_EQ(SendAutoReadSomeData(&requests, "", ""), MlTrue32);
    else
        ASSERT_EQ(SendAutoProgramming(&writes, "", "503218", 0, MlTrue16), MlTrue32);
    const HostEvent &end = finish();
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.value, c.value);
    if (*c.failure) {
        EXPECT_EQ(end.second, QStringList{QString::fromUtf8(c.failure)});
    }
}

// Each fault plan is paired with how the driver ends: a dropped or silent answer gives no answer,
// and a corrupt readout check gives protocol error 30. A break while programming gives protocol
// error 50. A NAKed or ERR07-answered read still finishes, but records SNUMB in the failure list.
const FaultCase faultCases[] = {
    {"DropEndOfReadout", "drop", FaultCase::Readout, EvNoAnswer, 0, ""},
    {"CorruptReadoutCheck", "corrupt", FaultCase::Readout, EvProtocolError, 30, ""},
    {"NakReadTwice", "nak:2", FaultCase::ListRead, EvFinished, 0, "SNUMB()~~~<Нет описания>"},
    {"SilentAtSignOn", "silent", FaultCase::Readout, EvNoAnswer, 0, ""},
    {"ErrorAnswerForAddress", "err:SNUMB:07", FaultCase::ListRead, EvFinished, 0,
     "SNUMB()~~~(ERR07"},
    {"BreakInProgramming", "break", FaultCase::ListWrite, EvProtocolError, 50, ""},
    // The driver finds the identification at its '/' behind the noise.
    {"NoiseBeforeIdentification", "noise", FaultCase::Readout, EvFinished, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Faults, MeterLinkFault, ::testing::ValuesIn(faultCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

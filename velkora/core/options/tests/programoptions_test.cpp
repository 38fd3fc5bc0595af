// The program options model: defaults, reading what is stored (also what is damaged), saving
// with the same keys, and the exchange options derived from it.
#include "common/settingskeys.h"
#include "common/settingsstore.h"
#include "velkora/core/options/programoptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture with a store in a fresh temporary folder. config and store read and write Config values
// by name, with values written from UTF-8. mDir is declared before mStore, so the folder exists
// when the store is built from its path.
class Options : public ::testing::Test {
protected:
    QString config(const char *name) const {
        return mStore.text(settingskeys::kConfig, QString::fromLatin1(name));
    }
    void store(const char *name, const char *value) {
        mStore.setValue(settingskeys::kConfig, QString::fromLatin1(name), QString::fromUtf8(value));
    }

    QTemporaryDir mDir;
    SettingsStore mStore{mDir.path()};
};

TEST_F(Options, NothingStoredGivesTheDefaultsAndWritesNothing) {
    const ProgramOptions options = ProgramOptions::load(mStore);
    EXPECT_EQ(options, ProgramOptions());
    EXPECT_TRUE(options.yesRep && options.askRep && options.identDlg && options.rtsDirect);
    EXPECT_EQ(options.checkCode, iec::CheckCode::Bcc);
    EXPECT_FALSE(options.notRep || options.passwDlg || options.monitor);
    EXPECT_EQ(options.password, QStringLiteral("503218"));
    EXPECT_EQ(options.monitorFont, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(options.monitorSize, 12);
    // load must only read: the Config section still holds no names afterwards.
    EXPECT_TRUE(mStore.names(settingskeys::kConfig).isEmpty());
}

// One stored Config value and the boolean it must give after load.
struct StoredCase {
    const char *name;
    const char *value;          // stored under `name` in Velkora\Options\Config
    bool ProgramOptions::*flag; // the boolean it sets
    bool expected;
};

class StoredFlags : public Options, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredFlags, NumbersOtherThanZeroAreTrueAndTextIsTheDefault) {
    store(GetParam().name, GetParam().value);
    EXPECT_EQ(ProgramOptions::load(mStore).*GetParam().flag, GetParam().expected);
}

// "yes" is not a number, so Monitor keeps its default false and IdentDlg its default true. " 0 "
// is trimmed to 0. The empty text keeps AskRep's default. -1 is a non-zero number and so reads as
// true.
const StoredCase kFlags[] = {
    {"Monitor", "5", &ProgramOptions::monitor, true},
    {"Monitor", "0", &ProgramOptions::monitor, false},
    {"Monitor", "yes", &ProgramOptions::monitor, false},
    {"IdentDlg", "yes", &ProgramOptions::identDlg, true},
    {"IdentDlg", " 0 ", &ProgramOptions::identDlg, false},
    {"AskRep", "", &ProgramOptions::askRep, true},
    {"CloseProg", "-1", &ProgramOptions::closeProg, true},
};
// The index is added to the suffix because a name such as Monitor appears in several cases, and
// suffixes must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, StoredFlags, ::testing::ValuesIn(kFlags), [](const auto &info) {
    return std::string(info.param.name) + "_" + std::to_string(info.index);
});

TEST_F(Options, ChoicesOutsideTheirNumbersReadAsTheFirstAndAreRepairedOnlyWhenAsked) {
    store("CSCode", "x");
    mStore.setValue(settingskeys::kPort, u"RTS", QStringLiteral("2"));
    const ProgramOptions options = ProgramOptions::load(mStore);
    EXPECT_EQ(options.checkCode, iec::CheckCode::Bcc);
    EXPECT_TRUE(options.rtsDirect);
    // load leaves the damaged text in place; only repairChoices writes 0.
    EXPECT_EQ(config("CSCode"), QStringLiteral("x"));
    ProgramOptions::repairChoices(mStore);
    EXPECT_EQ(config("CSCode"), QStringLiteral("0"));
    EXPECT_EQ(mStore.text(settingskeys::kPort, u"RTS"), QStringLiteral("0"));
    // 3 and -1 fall outside 0..2 and read as Bcc, the first choice.
    for (const auto &[stored, code] :
         {std::pair{"1", iec::CheckCode::Crc}, std::pair{"2", iec::CheckCode::Xor},
          std::pair{"3", iec::CheckCode::Bcc}, std::pair{"-1", iec::CheckCode::Bcc}}) {
        store("CSCode", stored);
        EXPECT_EQ(ProgramOptions::load(mStore).checkCode, code) << stored;
    }
    // repairChoices must leave a valid choice untouched.
    store("CSCode", "2");
    ProgramOptions::repairChoices(mStore);
    EXPECT_EQ(config("CSCode"), QStringLiteral("2"));
}

TEST_F(Options, SaveThenLoadGivesTheSameOptionsUnderTheProgramsKeys) {
    ProgramOptions changed;
    changed.notRep = true;
    changed.yesRep = false;
    changed.password = QStringLiteral("111111");
    changed.monitorFont = QStringLiteral("Courier New");
    changed.monitorSize = 9;
    changed.checkCode = iec::CheckCode::Crc;
    changed.rtsDirect = false;
    // A non-Latin path checks that BaseNameD round-trips as Unicode text.
    changed.baseName = QStringLiteral("/tmp/база.db");
    ASSERT_TRUE(changed.save(mStore));
    EXPECT_EQ(ProgramOptions::load(mStore), changed);
    EXPECT_EQ(config("NotRep"), QStringLiteral("1"));
    EXPECT_EQ(config("YesRep"), QStringLiteral("0"));
    EXPECT_EQ(config("CSCode"), QStringLiteral("1"));
    EXPECT_EQ(config("MonitorSize"), QStringLiteral("9"));
    // rtsDirect false is stored inverted, as RTS 1 in the Port section.
    EXPECT_EQ(mStore.text(settingskeys::kPort, u"RTS"), QStringLiteral("1"));
}

TEST_F(Options, TheExchangeReadsTheReportPasswordAndLineOptions) {
    ProgramOptions options;
    options.yesRep = false;
    options.passwDlg = true;
    options.identDlg = false;
    options.checkCode = iec::CheckCode::Xor;
    const ExchangeOptions exchange = options.exchange();
    EXPECT_FALSE(exchange.reportAfterRead);
    EXPECT_TRUE(exchange.passwordDialog);
    EXPECT_FALSE(exchange.identDialog);
    EXPECT_EQ(exchange.checkCode, iec::CheckCode::Xor);
    // The password was left unchanged, so the exchange gets the default one.
    EXPECT_EQ(exchange.password, QStringLiteral("503218"));
}

} // namespace

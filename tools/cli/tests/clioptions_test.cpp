// The command line's options: the program's stored settings as defaults, and usage errors.
#include "clioptions.h"

#include "common/settingskeys.h"
#include "common/settingsstore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One value to put in the settings store before parsing: key is the settingskeys constant passed
// as setValue's first argument, name and value the entry under it.
struct Stored {
    QString key;
    QString name;
    QString value;
};

// One case of the defaults test: what is stored, the options given after the fixed command line,
// and the link settings and password that parsing must then give.
struct DefaultsCase {
    const char *name;
    QList<Stored> stored;
    QStringList arguments;
    int startSpeed;
    iec::CheckCode checkCode;
    bool rtsDirect;
    QByteArray password;
};

// Makes gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const DefaultsCase &c, std::ostream *os) {
    *os << c.name;
}

class CliDefaults : public testing::TestWithParam<DefaultsCase> {};

// Each case starts from an empty temporary folder, so only the entries listed in stored exist and
// no case sees another's settings.
TEST_P(CliDefaults, ComeFromTheStoredSettingsUnlessGiven) {
    const DefaultsCase &c = GetParam();
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    // The test stops at once if the store refuses a value, so a failing case never parses with
    // fewer settings than it lists.
    for (const Stored &value : c.stored)
        ASSERT_TRUE(store.setValue(value.key, value.name, value.value));
    // The fixed part is a complete write command with a port and one parameter, so parsing can
    // fail only through the case's settings or options; the case's arguments come after it.
    const ParsedCommandLine parsed = parseCommandLine(
        QStringList{"velkora-cli", "write", "--port", "/dev/ttyS0", "TIME_(12:00:00)"} +
            c.arguments,
        store);
    // Stops here on a parse error, printing the parser's message, so the dereferences below always
    // have options to read.
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.message.toStdString();
    const LinkSettings &link = parsed.options->link;
    EXPECT_EQ(link.line.startSpeed, c.startSpeed);
    EXPECT_EQ(link.line.checkCode, c.checkCode);
    EXPECT_EQ(link.line.rtsDirect, c.rtsDirect);
    EXPECT_EQ(parsed.options->password, c.password);
}

// Short names for the check codes, so the table of cases below stays readable.
constexpr auto Bcc = iec::CheckCode::Bcc;
constexpr auto Crc = iec::CheckCode::Crc;
constexpr auto Xor = iec::CheckCode::Xor;

// Copies of the settings keys as QString, so the Stored initialisers below build without a
// conversion.
const QString kConfig = settingskeys::kConfig;
const QString kPort = settingskeys::kPort;

// Expected readings, case by case: with nothing stored, startSpeed 0, Bcc, rtsDirect true and
// password "503218"; CSCode 1 gives Crc and 2 gives Xor; RTS 1 turns rtsDirect off; BaudRate 5 is
// taken as startSpeed 5; Passw replaces the password. Stored values that are not numbers or are
// out of range ("x", RTS 7, BaudRate -1, CSCode 3) fall back to these defaults instead of failing
// the parse. Options win over stored values: --speed 57600 gives startSpeed 8, and the password
// option is expected as the byte string below, not as the text typed.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliDefaults,
    testing::Values(
        DefaultsCase{"NothingStored", {}, {}, 0, Bcc, true, "503218"},
        DefaultsCase{"StoredSettings",
                     {{kConfig, "CSCode", "1"},
                      {kPort, "RTS", "1"},
                      {kPort, "BaudRate", "5"},
                      {kConfig, "Passw", "777777"}},
                     {},
                     5,
                     Crc,
                     false,
                     "777777"},
        DefaultsCase{
            "StoredExclusiveOrBcc", {{kConfig, "CSCode", "2"}}, {}, 0, Xor, true, "503218"},
        DefaultsCase{
            "OptionsOverStoredSettings",
            {{kConfig, "CSCode", "1"}, {kPort, "RTS", "1"}, {kPort, "BaudRate", "5"}},
            {"--check", "bcc", "--rts", "direct", "--speed", "57600", "--password", "пароль"},
            8,
            Bcc,
            true,
            "\xef\xe0\xf0\xee\xeb\xfc"},
        DefaultsCase{"UnreadableStoredValuesReadAsTheirDefaults",
                     {{kConfig, "CSCode", "x"}, {kPort, "RTS", "7"}, {kPort, "BaudRate", "-1"}},
                     {},
                     0,
                     Bcc,
                     true,
                     "503218"},
        DefaultsCase{"CheckCodeBeyondItsChoicesReadsAsBcc",
                     {{kConfig, "CSCode", "3"}},
                     {},
                     0,
                     Bcc,
                     true,
                     "503218"}),
    [](const auto &info) { return std::string(info.param.name); });

// With no --port, ports holds exactly the stored Device path, as a one-element list.
TEST(CliPort, IsTheStoredDevicePathWhenNoneIsGiven) {
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    ASSERT_TRUE(store.setValue(kPort, u"Device", "/dev/ttyUSB7"));
    const ParsedCommandLine parsed = parseCommandLine({"velkora-cli", "info"}, store);
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.message.toStdString();
    EXPECT_EQ(parsed.options->ports, QStringList{"/dev/ttyUSB7"});
}

// One refused command line: the arguments after the program name and a text that the error message
// must contain.
struct UsageCase {
    const char *name;
    QStringList arguments;
    QString message;
};

void PrintTo(const UsageCase &c, std::ostream *os) {
    *os << c.name;
}

class CliUsage : public testing::TestWithParam<UsageCase> {};

// The store comes from an empty temporary folder, so nothing is stored; the NoPortGivenNorStored
// case depends on this.
TEST_P(CliUsage, IsRefusedWithTheReason) {
    QTemporaryDir folder;
    const ParsedCommandLine parsed = parseCommandLine(
        QStringList{"velkora-cli"} + GetParam().arguments, SettingsStore(folder.path()));
    // Every refusal must give no options, the Usage exit code and a message holding the case's
    // text; a substring match lets one case check just the option's name.
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.error.code, ExitCode::Usage);
    EXPECT_TRUE(parsed.error.message.contains(GetParam().message))
        << parsed.error.message.toStdString();
}

// Some expected messages are the program's full error texts, with their ERR codes and CRLF line
// breaks, and these must match as they stand.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliUsage,
    testing::Values(
        UsageCase{"NoCommand", {}, "no command"},
        UsageCase{"UnknownCommand", {"fetch", "--port", "p"}, "unknown command: fetch"},
        UsageCase{"ReadSomeWithoutRequests",
                  {"read-some", "--port", "p"},
                  "ERR150\r\nНет данных для чтения!"},
        UsageCase{"NotARequest", {"read-some", "--port", "p", "TIME_"}, "not a request"},
        UsageCase{"NoPortGivenNorStored", {"read"}, "no port stored"},
        UsageCase{
            "PortAndSimulation", {"read", "--port", "p", "--simulate", "kx410v6_3"}, "not both"},
        UsageCase{"SpeedNotInTheList", {"read", "--port", "p", "--speed", "14400"}, "--speed"},
        UsageCase{"UnknownCheckCode", {"read", "--port", "p", "--check", "lrc"}, "--check"},
        UsageCase{"ReportOfUnknownKind", {"read", "--port", "p", "--report", "x.doc"}, ".pdf"},
        UsageCase{"OfflineReportWithAPort",
                  {"report", "--buffer", "b.buf", "--out", "x.pdf", "--port", "p"},
                  "offline"},
        UsageCase{"PasswordOutsideWindows1251",
                  {"write", "--port", "p", "--password", "日本", "TIME_(12:00:00)"},
                  "Windows-1251"},
        UsageCase{"PaceWithoutSimulation", {"read", "--port", "p", "--pace"}, "--pace"},
        UsageCase{
            "StateWithoutSimulation", {"read", "--port", "p", "--state", "s.json"}, "--state"},
        UsageCase{"SelectionWithAnotherCommand",
                  {"read", "--port", "p", "--selection", "x.smr"},
                  "--selection"},
        UsageCase{"MissingSelectionFile",
                  {"read-some", "--port", "p", "--selection", "/nonexistent/x.smr"},
                  "ERR320\r\nОшибка загрузки файла конфигурации!\r\nНе все данные могли быть "
                  "загружены!\r\nНевозможно прочитать файл: \"/nonexistent/x.smr\"\r\nфайл не найден"},
        UsageCase{"MissingPortsFile",
                  {"read", "--ports-file", "/nonexistent/ports"},
                  "cannot read the ports file"},
        UsageCase{"LeadOutOfRange", {"read", "--port", "p", "--lead", "5001"}, "--lead takes 0 to"},
        UsageCase{"ReactionNotANumber", {"read", "--port", "p", "--reaction", "x"}, "--reaction"},
        UsageCase{"ParallelZero", {"read", "--port", "p", "--parallel", "0"}, "--parallel"},
        UsageCase{"GenericWithListRead",
                  {"read-some", "--port", "p", "--generic", "TIME_()"},
                  "--generic goes with read"},
        UsageCase{"GenericWithReport",
                  {"read", "--port", "p", "--generic", "--report", "x.pdf"},
                  "--generic goes with read"}),
    [](const auto &info) { return std::string(info.param.name); });

// One case of the line test: stored port settings, options, and the timing, check code and
// software parity that parsing must give.
struct LineCase {
    const char *name;
    QList<Stored> stored;
    QStringList arguments;
    LineTiming timing;
    iec::CheckCode checkCode;
    bool softParity;
};

// Makes gtest name a failing case by its name.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.name;
}

class CliLine : public testing::TestWithParam<LineCase> {};

// Timing, check code and software parity: the stored port settings, then the options; --optical
// clears the pauses around frames and the pauses given after it still apply.
TEST_P(CliLine, TimingCheckCodeAndParity) {
    // Same store setup as the defaults test: an empty folder holding only the case's entries.
    const LineCase &c = GetParam();
    QTemporaryDir folder;
    SettingsStore store(folder.path());
    for (const Stored &value : c.stored)
        ASSERT_TRUE(store.setValue(value.key, value.name, value.value));
    const ParsedCommandLine parsed = parseCommandLine(
        QStringList{"velkora-cli", "read", "--port", "tcp://10.0.0.5:4001"} + c.arguments, store);
    ASSERT_TRUE(parsed.options.has_value()) << parsed.error.message.toStdString();
    const LinkSettings &link = parsed.options->link;
    // Compares the whole LineTiming, so every pause in it must match, not only those the case
    // sets.
    EXPECT_EQ(link.line.timing, c.timing);
    EXPECT_EQ(link.line.checkCode, c.checkCode);
    EXPECT_EQ(link.line.softParity, c.softParity);
    EXPECT_EQ(parsed.options->ports, QStringList{"tcp://10.0.0.5:4001"});
}

// Timing is written as its four fields in order: stored LeadMs 40 and TrailMs 5 fill the first two
// while the last two keep their defaults 20 and 0. --optical zeroes the first two even over a
// stored 40, and --reaction 50 and --speed-delay 300 set the third and fourth. --lead 10 given
// after --optical still sets the first field. --generic turns the check code to Xor unless --check
// names one.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliLine,
    testing::Values(
        LineCase{"Defaults", {}, {}, LineTiming(), Bcc, false},
        LineCase{"Stored",
                 {{kPort, "LeadMs", "40"}, {kPort, "TrailMs", "5"}, {kPort, "SoftParity", "1"}},
                 {},
                 {40, 5, 20, 0},
                 Bcc,
                 true},
        LineCase{"OpticalThenReaction",
                 {{kPort, "LeadMs", "40"}},
                 {"--optical", "--reaction", "50", "--speed-delay", "300"},
                 {0, 0, 50, 300},
                 Bcc,
                 false},
        LineCase{"OpticalWithALead", {}, {"--optical", "--lead", "10"}, {10, 0, 20, 0}, Bcc, false},
        LineCase{
            "XorAndSoftParity", {}, {"--check", "xor", "--soft-parity"}, LineTiming(), Xor, true},
        LineCase{"GenericSpeaksXor", {}, {"--generic"}, LineTiming(), Xor, false},
        LineCase{
            "GenericWithSumBcc", {}, {"--generic", "--check", "bcc"}, LineTiming(), Bcc, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

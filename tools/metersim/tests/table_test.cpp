// Parameter tables (the shipped ones and faulty ones), data sets, the meter's clock and the
// state file.
#include "enginerig.h"

#include "common/cp1251.h"
#include "metersim/dataset.h"
#include "metersim/simulatedcollector.h"
#include "metersim/statefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One table text with the exact message its parse must give.
struct TableCase {
    const char *name;
    const char *text;
    const char *error; // empty: the table loads
};

class TableParse : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableParse, LoadsOrNamesTheLine) {
    const ParamTable::Result result =
        ParamTable::parse(QByteArray(GetParam().text), QStringLiteral("t.txt"));
    EXPECT_EQ(result.error.toStdString(), GetParam().error);
    // The table is present exactly when the expected error is empty, which is tested by its first
    // character being NUL.
    EXPECT_EQ(result.table.has_value(), *GetParam().error == 0);
}

#define HEAD "@type T\n@maker ABC\n@speed 5\n"
const TableCase tableCases[] = {
    {"Good", HEAD "# c\n\nA1\tRW\t-\tv1\tv2\r\nA2\t-\tS\tx\n", ""},
    {"NoType", "@maker ABC\nA1\tR\t-\tv\n", "t.txt:0: @type and @maker are required"},
    {"MakerTooLong", "@type T\n@maker ABCD\n", "t.txt:2: bad directive"},
    {"SpeedOutOfRange", "@type T\n@maker ABC\n@speed 7\n", "t.txt:3: bad directive"},
    {"UnknownFlag", HEAD "A1\tRX\t-\tv\n", "t.txt:4: unknown flag 'X'"},
    {"NoValue", HEAD "A1\tR\t-\n",
     "t.txt:4: a parameter row needs ADDR, FLAGS, SECTION and a value"},
    {"BadAddress", HEAD "A(1\tR\t-\tv\n", "t.txt:4: bad address"},
    {"DuplicateAddress", HEAD "A1\tR\t-\tv\nA1\tW\t-\tw\n", "t.txt:5: duplicate address"},
    {"NotWindows1251", HEAD "A1\tR\t-\t\xe6\x97\xa5\n",
     "t.txt:4: a value with a character Windows-1251 does not have"},
};
#undef HEAD

INSTANTIATE_TEST_SUITE_P(Tables, TableParse, ::testing::ValuesIn(tableCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The fixture table keeps its values in order, maps the R flag to readout and the absence of W to
// not writable, and stores text in Windows-1251 bytes. An unknown address gives a null row.
TEST(TableParse, KeepsFlagsValuesInWindows1251) {
    const ParamTable table = loadTable(fixtureFolder(), QStringLiteral("TESTM1"));
    EXPECT_EQ(table.maker(), "ABC");
    EXPECT_EQ(table.speed(), 5);
    const ParamRow *energy = table.find("ET0PE");
    ASSERT_TRUE(energy);
    EXPECT_EQ(energy->values, (QList<QByteArray>{"100.5", "40.2", "60.3"}));
    EXPECT_TRUE(energy->readout);
    EXPECT_FALSE(energy->writable);
    EXPECT_EQ(table.find("GROU1")->values.first(),
              cp1251::encodeOrReplace(QStringLiteral("ПС Северная")));
    EXPECT_EQ(table.find("get"), nullptr);
}

// Every table of config/Params loads, and the meter built from it answers every parameter with
// all its values and puts every readout row into the readout.
TEST(ShippedTables, LoadAndServeEveryRow) {
    const QStringList files =
        QDir(shippedFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files);
    // The shipped folder must hold at least six tables.
    ASSERT_GE(files.size(), 6) << "five meter types and the collector";
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Dropping ".txt" gives the type, and each file's @type must equal its name.
        const ParamTable table = loadTable(shippedFolder(), file.chopped(4));
        EXPECT_EQ(table.type(), file.chopped(4).toLatin1());
        ASSERT_TRUE(table.find("IDPAS") && table.find("PASSW"));
        SimulatedMeter meter(table, 0);
        qsizetype readoutLines = 0;
        for (const ParamRow &row : table.rows()) {
            // An empty argument reads the whole parameter. The answer puts its values on lines
            // joined by CRLF, so three values give two CRLFs.
            const SimulatedMeter::Answer answer = meter.read(row.address + "()", 0);
            EXPECT_EQ(answer.error, MeterError::None);
            EXPECT_EQ(answer.data.count("\r\n") + 1, row.values.size()) << row.address.data();
            readoutLines += row.readout ? row.values.size() : 0;
        }
        // The readout must carry one line per value of each row that has the readout flag, and no
        // others.
        EXPECT_EQ(meter.readoutLines(0).size(), readoutLines);
    }
}

// One data set text: whether it parses and, if so, its address and values.
struct DataSetCase {
    const char *name;
    const char *text;
    bool valid;
    const char *address;
    QList<QByteArray> values;
};

class DataSetParse : public ::testing::TestWithParam<DataSetCase> {};

TEST_P(DataSetParse, SplitsAddressAndValues) {
    const auto set = DataSet::parse(QByteArray(GetParam().text));
    ASSERT_EQ(set.has_value(), GetParam().valid);
    if (!set)
        return;
    EXPECT_EQ(set->address, GetParam().address);
    EXPECT_EQ(set->values, GetParam().values);
}

// Empty parentheses give one empty value, not none. Value groups may be separated by CRLF, but any
// other text between them is refused.
const DataSetCase dataSetCases[] = {
    {"Empty", "TIME_()", true, "TIME_", {""}},
    {"Argument", "GRAPE(25.03.0012)", true, "GRAPE", {"25.03.0012"}},
    {"SeveralValues", "GRF01(00:00:01)(07:00:02)", true, "GRF01", {"00:00:01", "07:00:02"}},
    {"ValuesOnLines", "GRF01(a)\r\n(b)", true, "GRF01", {"a", "b"}},
    {"NoParenthesis", "TIME_", false, "", {}},
    {"NoAddress", "(12)", false, "", {}},
    {"Unclosed", "TIME_(12", false, "", {}},
    {"TextBetween", "TIME_(1)x(2)", false, "", {}},
};

INSTANTIATE_TEST_SUITE_P(Requests, DataSetParse, ::testing::ValuesIn(dataSetCases),
                         [](const auto &info) { return std::string(info.param.name); });

// TIME_ reads 23:59:30 at time 0. After 40000000 µs (40 s) it is 30 s to midnight plus 10 s, so
// the date rolls to the 25th and the weekday moves from 03 to 04.
TEST(MeterClock, RunsOverMidnightAndDerivesTheWeekday) {
    SimulatedMeter meter(loadTable(fixtureFolder(), QStringLiteral("TESTM1")), 0);
    EXPECT_EQ(meter.values("DATE_", 0)->first(), "03.24.12.25"); // Wednesday
    EXPECT_EQ(meter.values("TIME_", 40000000)->first(), "00:00:10");
    EXPECT_EQ(meter.values("DATE_", 40000000)->first(), "04.25.12.25");
    // The written weekday 00 is ignored: the meter works out 04 for 01.01.26 itself, and the time
    // of day stays as it was.
    ASSERT_EQ(meter.write("DATE_(00.01.01.26)", 0), MeterError::None);
    EXPECT_EQ(meter.values("DATE_", 0)->first(), "04.01.01.26"); // the meter knows: Thursday
    EXPECT_EQ(meter.values("TIME_", 0)->first(), "23:59:30");
    // A date with the wrong number of fields, or a time given two values, is refused and leaves
    // the clock unchanged.
    EXPECT_EQ(meter.write("DATE_(30.02.26)", 0), MeterError::BadValue);
    EXPECT_EQ(meter.write("TIME_(12:00:00)(13:00:00)", 0), MeterError::BadValue);
    EXPECT_EQ(meter.values("TIME_", 0)->first(), "23:59:30");
}

// Each test has its own temporary folder, removed with the fixture. table() loads the TESTM1
// fixture again on each call.
class StateFileTest : public ::testing::Test {
protected:
    QTemporaryDir mDir;
    QString path() const { return mDir.filePath(QStringLiteral("state.json")); }
    ParamTable table() const { return loadTable(fixtureFolder(), QStringLiteral("TESTM1")); }
};

// The Windows-1251 bytes of a written display text must come back unchanged through the state
// file.
TEST_F(StateFileTest, WrittenValuesAndClockComeBack) {
    SimulatedMeter meter(table(), 0);
    const QByteArray cyrillic = cp1251::encodeOrReplace(QStringLiteral("Ввод 2"));
    ASSERT_EQ(meter.write("GROU1(" + cyrillic + ')', 0), MeterError::None);
    ASSERT_EQ(meter.write("TIME_(08:00:00)", 0), MeterError::None);
    ASSERT_EQ(StateFile(path()).save(meter, 0), QString());

    // The meter is built and loaded 5000000 µs later. The clock set to 08:00:00 then resumes from
    // the saved time, shifted only by real time.
    SimulatedMeter restored(table(), 5000000);
    ASSERT_EQ(StateFile(path()).load(restored, 5000000), QString());
    EXPECT_EQ(restored.values("GROU1", 0)->first(), cyrillic);
    const QTime time = restored.clock().now(5000000).time();
    EXPECT_GE(time, QTime(8, 0, 0));
    EXPECT_LT(time, QTime(8, 1, 0)); // only the wall-clock time between save and load passed
}

TEST_F(StateFileTest, ForeignOrDamagedStateIsRefusedAndChangesNothing) {
    // The missing file is reported as success (an empty string). The meter is a temporary that
    // lives only for the call.
    EXPECT_EQ(StateFile(path()).load(*std::make_unique<SimulatedMeter>(table(), 0), 0), QString())
        << "a missing file is a first run";
    SimulatedCollector collector(loadTable(fixtureFolder(), QStringLiteral("DCU4100")),
                                 fixtureFolder(), 0);
    ASSERT_EQ(collector.write("TIME_(01:00:00)", 0), MeterError::None);
    // State saved from a DCU4100 collector must be refused by a TESTM1 meter.
    ASSERT_EQ(StateFile(path()).save(collector, 0), QString());
    SimulatedMeter meter(table(), 0);
    EXPECT_NE(StateFile(path()).load(meter, 0), QString());
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"type\": \"TESTM1\", ");
    damaged.close();
    EXPECT_NE(StateFile(path()).load(meter, 0), QString());
    // After both refusals, the clock still shows its starting 23:59:30.
    EXPECT_EQ(meter.values("TIME_", 0)->first(), "23:59:30");
}

// Both values are written in one session. Each test case then damages only one of them in the
// file.
TEST_F(StateFileTest, StateWithAValueTheMeterCannotTakeIsRefusedAndChangesNothing) {
    const ParamTable shipped = loadTable(shippedFolder(), QStringLiteral("kx410v6_3"));
    SimulatedMeter meter(shipped, 0);
    meter.startSession();
    ASSERT_EQ(meter.write("EXDAY(25.12.05)", 0), MeterError::None);
    ASSERT_EQ(meter.write("CONDI(03)", 0), MeterError::None);
    ASSERT_EQ(StateFile(path()).save(meter, 0), QString());
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // The quotes make the match only the JSON string that is exactly 03.
    for (const auto &[from, to] : {std::pair{"25.12.05", "31.02.05"}, {"\"03\"", "\"3a\""}}) {
        QByteArray damaged = saved;
        damaged.replace(from, to);
        // Stops the test if the replacement matched nothing in the file.
        ASSERT_NE(damaged, saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        SimulatedMeter restored(shipped, 0);
        EXPECT_NE(StateFile(path()).load(restored, 0), QString()) << to;
        // Neither value is applied, not even the undamaged one, so a refused load leaves the meter
        // as built.
        EXPECT_EQ(restored.values("EXDAY", 0)->first(), "01.01.03") << to;
        EXPECT_EQ(restored.values("CONDI", 0)->first(), "05") << to;
    }
}

} // namespace

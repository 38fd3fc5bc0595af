/*
 * Table-driven tests of how MeterDescription reads a description file. Each Case row is encoded as
 * Windows-1251, written to a temporary file and loaded. The row is then queried through one of the
 * Lookup kinds, and written() turns the answer into text that is compared with the row's expected
 * string. Two separate tests check a path with no file behind it, and a file whose contents change
 * on disk after it was first read.
 */
#include "common/description/meterdescription.h"

#include "common/cp1251.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Selects which MeterDescription query a row runs; written() maps each kind to one call and one
// text form of its answer.
enum class Lookup { Text, Integer, Flag, HasSection, Section, Info, Heading, WizardInteger };

struct Case {
    const char *name;
    const char *file; // description text (written in Windows-1251)
    Lookup lookup;
    const char *section;
    const char *key;
    // Its meaning depends on the lookup. For Integer it is the default. For Flag it is the default
    // truth, with any nonzero value meaning true. For WizardInteger it is the second argument,
    // which the rows use as the number in a "#2" key prefix.
    int fallback;
    const char *expected; // sections as "k=v;k=v", INFO as "r1|r2|…", flags and numbers as text
};

// Runs the row's query on d and renders the result as text, so every row is checked by one string
// comparison whatever the query returns.
QString written(const MeterDescription &d, const Case &c) {
    const QString section = QString::fromUtf8(c.section);
    const QString key = QString::fromUtf8(c.key);
    switch (c.lookup) {
    case Lookup::Text:
        // "<default>" as the default makes a missing key distinguishable from a key whose value is
        // empty.
        return d.text(section, key, QStringLiteral("<default>"));
    case Lookup::Integer:
        return QString::number(d.integer(section, key, c.fallback));
    case Lookup::Flag:
        return d.flag(section, key, c.fallback != 0) ? QStringLiteral("true")
                                                     : QStringLiteral("false");
    case Lookup::HasSection:
        return d.hasSection(section) ? QStringLiteral("yes") : QStringLiteral("no");
    case Lookup::Section: {
        QStringList pairs;
        // Pairs keep the order the section returns them in, so the expected string also checks
        // order and which duplicates were dropped.
        for (const IniEntry &e : d.section(section))
            pairs.append(e.key + QLatin1Char('=') + e.value);
        return pairs.join(QLatin1Char(';'));
    }
    case Lookup::Info:
        return d.info().join(QLatin1Char('|'));
    case Lookup::Heading:
        return d.heading(key);
    case Lookup::WizardInteger:
        // -1 is the default, so a row expecting "-1" shows that no key for that step was found.
        return QString::number(d.wizardInteger(section, c.fallback, key, -1));
    }
    // Reached only for a Lookup value outside the listed cases.
    return {};
}

// Every row of one fixture instance writes the same file name inside the fixture's own temporary
// directory.
class Reader : public ::testing::TestWithParam<Case> {
protected:
    MeterDescription write(const char *text) {
        const QString path = mDir.filePath(QStringLiteral("meter.ini"));
        QFile file(path);
        // EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void,
        // and this helper returns a description.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The rows hold only text with a Windows-1251 form, so the encoded bytes are present to
        // dereference.
        file.write(*cp1251::encode(QString::fromUtf8(text)));
        file.close();
        // A distinct modification time for each row, so no parsed copy of a previous row is used.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(++mTick),
                         QFileDevice::FileModificationTime);
        return MeterDescription(path);
    }

    QTemporaryDir mDir;
    // Static, so the counter is shared by all fixture instances. Each row's file gets a
    // modification time one second later than the previous row's.
    static inline int mTick = 0;
};

TEST_P(Reader, FollowsTheReadingRules) {
    const Case &c = GetParam();
    EXPECT_EQ(written(write(c.file), c), QString::fromUtf8(c.expected));
}

// Some rows need tracing. $FFFFFFFF fills all 32 bits and reads as -1, while 4294967296 is 2^32,
// one past that range, and gives the default 7. In WholeSectionOnceInOrder the empty B and the
// later a=4, a case-folded repeat of A, are left out, giving A=1;C=3;D=5. In
// RepeatedSectionReadsAsOne, [A] and [a] merge and K=2 loses to the earlier k=1. INFO comes back
// as six positions, with $$$ where a position is missing or empty.
const Case kCases[] = {
    {"SectionAndKeyIgnoreCase", "[somEparam]\r\nДата выпуска=DATEM()\r\n", Lookup::Text,
     "SOMEPARAM", "ДАТА ВЫПУСКА", 0, "DATEM()"},
    {"FirstOccurrenceWins", "[SOMEADDRESS]\r\nGRAPI=первый\r\ngrapi=второй\r\n", Lookup::Heading,
     "", "GRAPI", 0, "первый"},
    {"BlanksAroundDropped", "[INMOD]\r\n  S1_00 =  вход отключен  \r\n", Lookup::Text, "INMOD",
     "S1_00", 0, "вход отключен"},
    {"LeadingEqualsOfValueKept", "[RELAY]\r\n10==включение\r\n", Lookup::Text, "RELAY", "10", 0,
     "=включение"},
    {"HexDollar", "[X]\r\nA=$1F\r\n", Lookup::Integer, "X", "A", 0, "31"},
    {"HexPrefix", "[X]\r\nA=0x10\r\n", Lookup::Integer, "X", "A", 0, "16"},
    {"HexAllBitsNegative", "[X]\r\nA=$FFFFFFFF\r\n", Lookup::Integer, "X", "A", 0, "-1"},
    {"NegativeDecimal", "[X]\r\nA=-12\r\n", Lookup::Integer, "X", "A", 0, "-12"},
    {"NotNumberGivesDefault", "[X]\r\nA=12a\r\n", Lookup::Integer, "X", "A", 7, "7"},
    {"TooLargeGivesDefault", "[X]\r\nA=4294967296\r\n", Lookup::Integer, "X", "A", 7, "7"},
    {"MissingKeyGivesDefault", "[X]\r\nB=1\r\n", Lookup::Integer, "X", "A", 7, "7"},
    {"FlagAnyNonZero", "[X]\r\nA=2\r\n", Lookup::Flag, "X", "A", 0, "true"},
    {"FlagZero", "[X]\r\nA=0\r\n", Lookup::Flag, "X", "A", 1, "false"},
    {"FlagNotNumberDefault", "[X]\r\nA=да\r\n", Lookup::Flag, "X", "A", 1, "true"},
    {"EmptyValueReadsEmpty", "[X]\r\nA=\r\n", Lookup::Text, "X", "A", 0, ""},
    {"MissingTextDefault", "[X]\r\nB=1\r\n", Lookup::Text, "X", "A", 0, "<default>"},
    {"BareSectionIsMissing", "[INFO]\r\n\r\n[DATA]\r\nPASS=PASSW\r\n", Lookup::HasSection, "INFO",
     "", 0, "no"},
    {"SectionWithKeyPresent", "[KTPAR]\r\nET0PE=1\r\n", Lookup::HasSection, "ktpar", "", 0, "yes"},
    {"DividerNeverASection", "[--------]\r\n[DATA]\r\nPASS=PASSW\r\n", Lookup::HasSection,
     "--------", "", 0, "no"},
    {"WholeSectionOnceInOrder", "[SOMEPARAM]\r\nA=1\r\nB=\r\nC=3\r\na=4\r\nD=5\r\n",
     Lookup::Section, "SOMEPARAM", "", 0, "A=1;C=3;D=5"},
    {"RepeatedSectionReadsAsOne", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n[a]\r\nK=2\r\nm=3\r\n",
     Lookup::Section, "A", "", 0, "k=1;m=3"},
    {"CommentAndBareLinesIgnored", "[DATA]\r\n;PASS=X\r\nstray line\r\nPASS=PASSW\r\n",
     Lookup::Text, "DATA", "PASS", 0, "PASSW"},
    {"LinesEndingInLfAlone", "[DATA]\nPASS=PASSW\nIDEN=IDPAS\n", Lookup::Text, "DATA", "IDEN", 0,
     "IDPAS"},
    {"KeysBeforeAnySectionIgnored", "PASS=X\r\n[DATA]\r\nIDEN=IDPAS\r\n", Lookup::Text, "DATA",
     "PASS", 0, "<default>"},
    {"InfoMissingPositions", "[INFO]\r\n1=IDPAS()\r\n3=\r\n7=X()\r\n", Lookup::Info, "", "", 0,
     "IDPAS()|$$$|$$$|$$$|$$$|$$$"},
    {"UnknownAddressHeading", "[SOMEADDRESS]\r\nGRF01=График\r\n", Lookup::Heading, "", "GRF02", 0,
     "Неизвестный параметр"},
    {"WizardStepKey", "[~~GRF]\r\n#2VNUM=4\r\n", Lookup::WizardInteger, "~~grf", "VNUM", 2, "4"},
    {"WizardOtherStepDefault", "[~~GRF]\r\n#2VNUM=4\r\n", Lookup::WizardInteger, "~~GRF", "VNUM", 1,
     "-1"},
};

// Each row's name becomes its test name, so names must stay letters, digits and underscores, as
// gtest requires.
INSTANTIATE_TEST_SUITE_P(Files, Reader, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MeterDescriptionFile, MissingFileReadsAsDefaults) {
    // A path that cannot exist, so every query shows the values returned without a file.
    const MeterDescription d(QStringLiteral("/nonexistent/Config/Ini/none.ini"));
    EXPECT_FALSE(d.exists());
    EXPECT_FALSE(d.hasSection(u"INFO"));
    // Even without a file, INFO gives six entries, each "$$$".
    EXPECT_EQ(d.info(), QStringList(6, QStringLiteral("$$$")));
    EXPECT_EQ(d.heading(QStringLiteral("TIME_")), MeterDescription::kUnknownParameter);
}

TEST(MeterDescriptionFile, EditedFileIsReadAfresh) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Config/INI")));
    const QString path = home.filePath(QStringLiteral("Config/INI/KX220Mv03.INI"));
    // Rewrites the file in place and stamps it with a fixed modification time `secs` seconds past
    // a fixed moment, so two writes differ only in time and content.
    auto put = [&](const QByteArray &text, int secs) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(text);
        file.flush();
        file.setFileTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0, secs)),
                         QFileDevice::FileModificationTime);
    };
    put("[DATA]\r\nPASS=PASSW\r\n", 1);
    // The program names the folder and the file in its own case.
    const MeterDescription d = MeterDescription::ofType(home.path(), QStringLiteral("KX220Mv03"));
    EXPECT_EQ(d.text(u"DATA", u"PASS"), QStringLiteral("PASSW"));
    put("[DATA]\r\nPASS=PASSX\r\n", 2); // same size, new time
    // The same object, with no reload call, returns the new value, so a read notices the changed
    // modification time even though the size stayed the same.
    EXPECT_EQ(d.text(u"DATA", u"PASS"), QStringLiteral("PASSX"));
}

} // namespace

// The formatter against the shipped descriptions (the worked examples of the meter types) and
// against small descriptions made for the cases the shipped files do not show.
#include "shippedtypes.h"

#include "valfmt/valfmt.h"

#include "common/cp1251.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Single passes only the first input line to the one-value call; List passes all lines and checks
// them in place.
enum class Form { Single, List };

// One row of the parameterised test: a description, an optional report element, an address, and
// the expected text and result.
struct Case {
    const char *name;
    const char *file;    // a shipped type, or a description text starting with '['
    const char *element; // "Name=value;…" properties of a report element, or null for none;
                         // "SSeparator=char" is the label's one-character separator
    const char *address;
    Form form;
    const char *input;    // lines joined by '|'
    const char *expected; // lines joined by '|'
    // The boolean the formatting call is expected to return, checked apart from the text.
    bool result;
};

// Descriptions and expected texts are written as UTF-8 literals, the Cyrillic ones included.
QString text(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Sets each "Name=value" pair of the spec as a dynamic property of the element; pairs are split at
// ';' and empty ones are skipped.
void dress(QObject &element, const char *spec) {
    for (const QString &pair : text(spec).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = pair.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=' is the value, so a value may itself contain '='.
        const QString value = pair.section(QLatin1Char('='), 1);
        QVariant v = value;
        // The value "char" of SSeparator becomes a null QChar instead of text, the form the
        // per-character cases use.
        if (name == QLatin1String("SSeparator") && value == QLatin1String("char"))
            v = QVariant::fromValue(QChar());
        else if (name == QLatin1String("SIndex") || name == QLatin1String("SCount"))
            v = value.toInt();
        element.setProperty(name.toLatin1().constData(), v);
    }
}

class Formatting : public ::testing::TestWithParam<Case> {
protected:
    // A name without a leading '[' is a shipped type; otherwise the text itself is the
    // description, written as CP1251 to a file in the fixture's temporary directory.
    MeterDescription descriptionFor(const Case &c) {
        if (c.file[0] != '[')
            return shipped::description(text(c.file));
        const QString path = mDir.filePath(QStringLiteral("fixture.ini"));
        QFile file(path);
        // Each test gets a fresh fixture and so its own directory; opening for writing truncates
        // any earlier file.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*cp1251::encode(text(c.file)));
        return MeterDescription(path);
    }

    QTemporaryDir mDir;
};

TEST_P(Formatting, GivesTheDisplayText) {
    const Case &c = GetParam();
    const MeterDescription description = descriptionFor(c);
    QObject element;
    if (c.element)
        dress(element, c.element);
    // Without a spec the formatter gets no element at all, which differs from an element lacking
    // some properties, as CutNeedsAllThreeProperties checks.
    const QObject *el = c.element ? &element : nullptr;
    QStringList lines = text(c.input).split(QLatin1Char('|'));
    bool result = false;
    if (c.form == Form::Single) {
        // The single-value call formats the first line in place; any other lines are ignored.
        result = ReChangeStrData(el, description, text(c.address), lines.first());
    } else {
        result = ReChangeListData(el, description, text(c.address), lines);
    }
    // The lines are compared joined by '|', so a list that shrinks or grows shows as a different
    // text; NegativeByteRefused expects an empty join.
    EXPECT_EQ(lines.join(QLatin1Char('|')), text(c.expected));
    EXPECT_EQ(result, c.result);
}

constexpr Form S = Form::Single;
constexpr Form L = Form::List;

// The inline descriptions use CR LF line ends like the shipped files, and keys such as T1SEPARATOR
// carry the composite step prefix.
const Case kCases[] = {
    // Worked examples of the shipped descriptions.
    {"Speed", "kx410v6_3", nullptr, "SPEED", S, "5", "9600 бод", true},
    {"MonthThroughRedirect", "kx410v6_3", nullptr, "MOSUM", S, "03", "Март", true},
    {"ExceptionalDay", "kx410v6_3", nullptr, "EXDAY", S, "25.12.01", "25.12 гр. 01", true},
    {"SchedulePointKX220Mv03", "KX220Mv03", nullptr, "GRF07", S, "07:30:2", "07:30   2", true},
    {"DateWithDayName", "kx410v6_3", nullptr, "DATE_", S, "1.25.12.05", "Понедельник  25.12.05",
     true},
    {"InputStates", "kx410v6_3", nullptr, "STATE", L, "3",
     "Вход 1 - замкнут|Вход 2 - замкнут|Вход 3 - разомкнут|Вход 4 - разомкнут", true},
    {"InputModes", "kx410v6_3", nullptr, "INMOD", L, "27",
     "Вход 4 -  вход отключен|Вход 3 -  срабатывание по падающему фронту|"
     "Вход 2 -  срабатывание по нарастающему фронту|Вход 1 -  срабатывание по обоим фронтам",
     true},
    {"AccessGroups", "kx410v6_3", "AddAddr=X", "ACCES", L, "129", "дт мет", true},
    {"ModelSuffixKX220Mv03", "KX220Mv03", "AddAddr=1", "MODEL", S, "абв", "абв )", true},
    {"AccessDateComposite", "kx410v6_3", "AddAddr=D", "ACCES", S, "25-12-05", "25.12.2005", true},
    {"AccessEntryCutByFields", "kx410v6_3", "AddAddr=D;SIndex=1;SCount=3;SSeparator=-", "ACCES", L,
     "24-12-25-10:15-129|03-11-25-09:40-001", "24.12.2025|03.11.2025", true},

    // The method's edges.
    {"MissingSectionUnchanged", "kx410v6_3", nullptr, "NOSEC", S, "abc", "abc", true},
    {"SectionWithoutTypeUnchanged", "[X]\r\nFORMAT=t\r\n", nullptr, "X", S, "12:30", "12:30", true},
    {"RedirectEmptyAddress", "[X]\r\nTYPE=60\r\nADDRESS=\r\n", nullptr, "X", S, "7", "7", false},
    {"RedirectChainFollowed",
     "[X]\r\nTYPE=60\r\nADDRESS=Y\r\n[Y]\r\nTYPE=60\r\nADDRESS=Z\r\n[Z]\r\nTYPE=70\r\n"
     "STRING=мин\r\nPLACE=1\r\n",
     nullptr, "X", S, "30", "30 мин", true},
    {"RedirectCycleEnds", "[X]\r\nTYPE=60\r\nADDRESS=Y\r\n[Y]\r\nTYPE=60\r\nADDRESS=x\r\n", nullptr,
     "X", S, "7", "7", false},
    {"UnknownType", "[X]\r\nTYPE=45\r\n", nullptr, "X", S, "7", "7", false},
    {"BitLinesRefuseSingleValue", "kx410v6_3", nullptr, "STATE", S, "3", "3", false},
    {"DigitValueNotInteger", "kx410v6_3", nullptr, "SPEED", S, "x", "x", false},
    {"LeadingZeroFindsKey", "kx410v6_3", nullptr, "MOUNTH", S, "07", "Июль", true},
    {"LeadingZeroWithoutKey", "[X]\r\nTYPE=20\r\n1=Январь\r\n", nullptr, "X", S, "07", "07", true},
    {"EnumerationLinesSkipNonNumbers", "kx410v6_3", nullptr, "SPEED", L, "5|x|07",
     "9600 бод|x|38400 бод", true},
    {"ThirdSeparatorMissing", "[X]\r\nTYPE=30\r\nSEPARATOR=.\r\nNUMBER=3\r\n", nullptr, "X", S,
     "a.b", "a.b", false},
    {"FieldIsLastNoTail", "[X]\r\nTYPE=40\r\nSEPARATOR=.\r\nNUMBER=2\r\nCOUNT=1\r\n", nullptr, "X",
     S, "1.2", "1  2", true},
    {"FieldNegativeCountRefused", "[X]\r\nTYPE=40\r\nSEPARATOR=.\r\nNUMBER=1\r\nCOUNT=-1\r\n",
     nullptr, "X", S, "1.2", "1.2", false},
    {"TwoBytesDefaultText", "[X]\r\nTYPE=50\r\nSEPARATOR=,\r\nBINARY=0\r\nRTL=1\r\nB0-8-1=один\r\n",
     nullptr, "X", L, "1,128", "один|Байт 1 бит 7 - установлен в 1", true},
    {"BinaryDigitsPaddedRight", "[X]\r\nTYPE=50\r\nBINARY=1\r\nCOUNT=8\r\n", nullptr, "X", L, "101",
     "Байт 0 бит 5 - установлен в 1|Байт 0 бит 7 - установлен в 1", true},
    {"NegativeByteRefused", "[X]\r\nTYPE=50\r\nBINARY=0\r\n", nullptr, "X", L, "-3", "", false},
    {"OneLineAllNothing", "[X]\r\nTYPE=55\r\nBINARY=0\r\nRTL=1\r\nB0-8-1=$$$\r\nB0-1-1=$$$\r\n",
     nullptr, "X", L, "129", "", true},
    {"OneLineThroughSingleValue", "kx410v6_3", nullptr, "ACCESX", S, "129", "дт мет", true},
    {"CompositeMissingStep",
     "[X]\r\nTYPE=100\r\nT=2\r\nT1=30\r\nT1SEPARATOR=-\r\nT1NUMBER=1\r\nT1STRING=.\r\n", nullptr,
     "X", S, "25-12-05", "25-12-05", false},
    {"CompositeMissingStepStopsLines", "[X]\r\nTYPE=100\r\nT=2\r\nT1=70\r\nT1STRING=a\r\n", nullptr,
     "X", L, "1|2", "1|2", false},
    {"TimeNotATime", "kx410v6_3", nullptr, "ACCEST", S, "25:99", "25:99", false},
    {"DateLinesKeepBadOnes", "kx410v6_3", nullptr, "DATEM", L, "15.03.05|bad", "15.03.2005|bad",
     true},
    {"LabelCutsByCharacters", "[X]\r\nTYPE=20\r\n4=четыре\r\n", "SIndex=4;SCount=1;SSeparator=char",
     "X", S, "12345678", "четыре", true},
    {"StateCharacterOfLabel", "kx410v6_3", "AddAddr=I;SIndex=4;SCount=1;SSeparator=char", "STAT_",
     S, "00010000", "ошибка", true},
    {"CutNeedsAllThreeProperties", "kx410v6_3", "SIndex=4;SCount=1", "SPEED", S, "5", "9600 бод",
     true},
};

// Each case becomes a separate test named by its name field, which gtest needs to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sections, Formatting, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A value no meter sends (a damaged buffer file holding megabytes in one value) is left as it is,
// at once, instead of being cut and formatted at length.
TEST(Limits, OverlongValuesAndListsAreLeftUnformatted) {
    const MeterDescription description = shipped::description(QStringLiteral("kx410v6_3"));
    QObject element;
    // The element asks for a cut by ':', so the check shows that the length limit refuses the
    // value before any cutting.
    dress(element, "SIndex=2;SCount=1;SSeparator=:");
    // One character over 64 KiB, the size the last part of the test shows is still accepted.
    const QString huge(64 * 1024 + 1, QLatin1Char('5'));
    QString value = huge;
    EXPECT_FALSE(ReChangeStrData(&element, description, QStringLiteral("SPEED"), value));
    EXPECT_EQ(value, huge);
    QStringList lines{QStringLiteral("3"), huge};
    // One overlong line refuses the whole list: even "3", which InputStates expands into four
    // lines, stays as it was.
    EXPECT_FALSE(ReChangeListData(nullptr, description, QStringLiteral("STATE"), lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("3"), huge}));
    // Each of the 70 lines is exactly 65536 characters, within the single-value limit, about 4.6
    // million together, yet the list is refused as a whole.
    QStringList many(70, QString(64 * 1024, QLatin1Char('1')));
    const QStringList before = many;
    EXPECT_FALSE(ReChangeListData(nullptr, description, QStringLiteral("STATE"), many));
    EXPECT_EQ(many, before);
    // At the limit a value is still taken (an address without a formatting section: true).
    QString longest(64 * 1024, QLatin1Char('5'));
    EXPECT_TRUE(ReChangeStrData(nullptr, description, QStringLiteral("NOSEC"), longest));
    longest += QLatin1Char('5');
    EXPECT_FALSE(ReChangeStrData(nullptr, description, QStringLiteral("NOSEC"), longest));
}

} // namespace

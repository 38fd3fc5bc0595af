// The shipped descriptions: each reads cleanly, agrees with its meter's parameter table, formats
// every value the meter sends, and builds the requests the parameter address wizard is known for.
#include "shippedtypes.h"

#include "valfmt/valfmt.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The parameter address of a request, the text before its '('; with no '(' it is the whole text,
// since QString::left returns everything for a negative count. "GRAPI(25.03.0012.048)" gives
// "GRAPI".
QString addressOf(const QString &request) {
    return request.left(request.indexOf(QLatin1Char('(')));
}

class Shipped : public ::testing::TestWithParam<QString> {
protected:
    // Fails and stops each test at once when the description is missing or the table is empty, so
    // the later checks never run on nothing.
    void SetUp() override {
        mDescription = shipped::description(GetParam());
        mTable = shipped::parameters(GetParam());
        ASSERT_TRUE(mDescription.exists());
        ASSERT_FALSE(mTable.isEmpty());
        for (const shipped::Parameter &p : mTable)
            mAddresses.insert(p.address);
    }

    MeterDescription mDescription;
    QList<shipped::Parameter> mTable;
    QSet<QString> mAddresses;
};

TEST_P(Shipped, ReadsWithoutAProblem) {
    QFile file(mDescription.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends in CR LF";
    bool inSection = false;
    for (QByteArray line : bytes.split('\n')) {
        // Lines are trimmed, so indentation and the CR are ignored before the checks.
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith('[')) {
            EXPECT_TRUE(line.endsWith(']')) << line.constData();
            inSection = true;
            continue;
        }
        // Every other non-empty line must be a key=value inside a section; a key line before the
        // first header, or a ';' comment, fails.
        EXPECT_TRUE(inSection && line.contains('=') && !line.startsWith(';')) << line.constData();
    }
    const IniFile &ini = *mDescription.read();
    // DATA must hold exactly these entries in this order, as QList equality compares element by
    // element.
    const QList<IniEntry> data = {{"PASS", "PASSW"}, {"IDEN", "IDPAS"}, {"SNUM", "SNUMB"},
                                  {"KTT", "FCCUR"},  {"KTN", "FCVOL"},  {"GRAPH", "GRA"},
                                  {"TAVER", "TAVER"}, {"DGR", "DATGR"}};
    EXPECT_EQ(ini.section(u"DATA"), data);
    EXPECT_EQ(ini.section(u"MAIN").size(), 7);
    // Each request listed by info() must name an address from the meter's table.
    for (const QString &request : mDescription.info())
        EXPECT_TRUE(mAddresses.contains(addressOf(request))) << request.toStdString();
}

TEST_P(Shipped, SelectableRowsNameWizardsOrTableAddresses) {
    const IniFile &ini = *mDescription.read();
    ASSERT_TRUE(ini.hasSection(u"SOMEPARAM"));
    for (const IniEntry &row : mDescription.parameters()) {
        // A row value starting with "~~" names a wizard; any other must be a request whose address
        // the table knows.
        if (!row.value.startsWith(QLatin1String("~~"))) {
            EXPECT_TRUE(mAddresses.contains(addressOf(row.value))) << row.value.toStdString();
            continue;
        }
        // With -1 as the fallback, a wizard with no first step fails the range check.
        const int kind = mDescription.wizardInteger(row.value, 1, u"TYPE", -1);
        EXPECT_TRUE(kind >= 1 && kind <= 5) << row.value.toStdString();
    }
}

TEST_P(Shipped, EveryAddressHasHeadingAndSection) {
    const IniFile &ini = *mDescription.read();
    const QSet<int> methods = {10, 15, 20, 30, 40, 50, 55, 60, 70, 100};
    for (const shipped::Parameter &p : mTable) {
        EXPECT_NE(mDescription.heading(p.address), MeterDescription::kUnknownParameter)
            << p.address.toStdString();
        // "-" in the table marks a parameter with no formatting section; the description must then
        // have no section of that address.
        if (p.section == QLatin1String("-")) {
            EXPECT_FALSE(ini.hasSection(p.address)) << p.address.toStdString();
            continue;
        }
        EXPECT_EQ(p.section, p.address);
        // The TYPE must be a known method number; a missing TYPE reads as 0 and fails.
        EXPECT_TRUE(methods.contains(ini.integer(p.section, u"TYPE", 0)))
            << p.section.toStdString();
    }
}

TEST_P(Shipped, EveryValueTheMeterSendsFormats) {
    for (const shipped::Parameter &p : mTable) {
        if (p.section == QLatin1String("-"))
            continue;
        QStringList lines = p.values;
        EXPECT_TRUE(ReChangeListData(nullptr, mDescription, p.address, lines))
            << p.address.toStdString();
        // Besides returning true, formatting must change the lines, so a section that leaves every
        // sample as it was fails.
        EXPECT_NE(lines, p.values) << p.address.toStdString();
    }
}

TEST_P(Shipped, RatiosScaleEnergyAndPowerOfTransformerMeters) {
    // Only types whose name starts with kx410 carry KTPAR and KNPAR; every key in those sections
    // must be a table address.
    const bool transformer = GetParam().startsWith(QLatin1String("kx410"));
    for (const char16_t *name : {u"KTPAR", u"KNPAR"}) {
        EXPECT_EQ(mDescription.hasSection(name), transformer);
        for (const IniEntry &e : mDescription.section(name))
            EXPECT_TRUE(mAddresses.contains(e.key)) << e.key.toStdString();
    }
    if (transformer) {
        EXPECT_FALSE(mDescription.text(u"KTPAR", u"ET0PE").isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Types, Shipped, ::testing::ValuesIn(shipped::types()),
                         [](const auto &info) { return info.param.toStdString(); });

// The wizard's walk over a description's step keys, given the user's choice at each step:
// kind 1 "a-b"; kinds 2, 4, 5 the checked option keys "PP,QP"; kind 3 "dd.mm/period/count" or
// "off" for "Не использовать".
QStringList walk(const MeterDescription &d, const QString &wizard, const QStringList &choices) {
    // The option keys checked for kinds 2, 4 and 5, in the order requests are built; the order
    // within a choice does not matter.
    static const QHash<int, QStringList> options = {
        {2, {"E", "I"}}, {4, {"P", "Q"}}, {5, {"PP", "PO", "QP", "QO"}}};
    QStringList list;
    // Steps run from 1 until one has no TYPE; a missing choice reads as empty.
    for (int step = 1;; ++step) {
        const int kind = d.wizardInteger(wizard, step, u"TYPE", -1);
        if (kind == -1)
            return list;
        const QString choice = choices.value(step - 1);
        const QString on = d.wizardText(wizard, step, u"ADON", {});
        const QString off = d.wizardText(wizard, step, u"ADOF", {});
        if (kind == 1) {
            const int vc = d.wizardInteger(wizard, step, u"VC", 2);
            // Each number of the range "a-b", zero-padded to VC digits and wrapped in ADON and
            // ADOF, is added; a backwards range such as "3-1" adds none, giving the empty result
            // of SchedulesBackwards_KX220Mv04.
            for (int v = choice.section('-', 0, 0).toInt(); v <= choice.section('-', 1).toInt();
                 ++v)
                list.append(on + QString::number(v).rightJustified(vc, QLatin1Char('0')) + off);
        } else if (kind == 3) {
            // Not using a profile either skips the step or, when ENABLE is 0, ends the walk with a
            // marker that the option was not offered.
            if (choice == QLatin1String("off")) {
                if (!d.wizardFlag(wizard, step, u"ENABLE", true))
                    return {QStringLiteral("<not offered>")};
                continue;
            }
            // "25.03/12/48" splits into date, period and count; with SINGL and INT, and widths of
            // 4 and 3 as in Profile_kx410v6_3, the settings become "25.03.0012.048".
            const QStringList parts = choice.split(QLatin1Char('/'));
            QString settings = parts[0];
            if (d.wizardFlag(wizard, step, u"SINGL", false))
                settings += QLatin1Char('.') + parts[1].rightJustified(
                                                   d.wizardInteger(wizard, step, u"VNUM", 3), u'0');
            if (d.wizardFlag(wizard, step, u"INT", false))
                settings += QLatin1Char('.') + parts[2].rightJustified(
                                                   d.wizardInteger(wizard, step, u"VINT", 3), u'0');
            // The settings go into every request built so far at index POS-1; a POS of 7 in
            // "GRAPI()" lands after "GRAPI(", giving "GRAPI(25.03.0012.048)".
            for (QString &request : list)
                request.insert(d.wizardInteger(wizard, step, u"POS", 7) - 1, settings);
        } else {
            QStringList built;
            for (const QString &option : options.value(kind)) {
                if (!choice.split(QLatin1Char(',')).contains(option))
                    continue;
                // A key missing from the step falls back to the option's own name.
                const QString code = on + d.wizardText(wizard, step, option, option) + off;
                // Step 1 starts the list; later steps append each code to every earlier request,
                // option outermost, so "0-1 PP,QP" gives EM0PE() EM1PE() EM0QE() EM1QE().
                if (step == 1)
                    built.append(code);
                else
                    for (const QString &old : std::as_const(list))
                        built.append(old + code);
            }
            // An unknown kind has no options and leaves the list empty.
            list = built;
        }
    }
}

struct WizardCase {
    const char *name;
    const char *type;
    const char *wizard;
    const char *choices;  // per step, joined by ' '
    const char *requests; // joined by ' '
};

class Wizard : public ::testing::TestWithParam<WizardCase> {};

TEST_P(Wizard, BuildsTheKnownRequests) {
    const WizardCase &c = GetParam();
    const QStringList got =
        walk(shipped::description(QString::fromUtf8(c.type)), QString::fromUtf8(c.wizard),
             QString::fromUtf8(c.choices).split(QLatin1Char(' ')));
    EXPECT_EQ(got.join(QLatin1Char(' ')), QString::fromUtf8(c.requests));
}

const WizardCase kWizard[] = {
    {"MonthsThenEnergy_kx410v6_3", "kx410v6_3", "~~EMY#", "0-1 PP,QP",
     "EM0PE() EM1PE() EM0QE() EM1QE()"},
    {"MonthsThenEnergy_kx410v8_4", "kx410v8_4", "~~EMY#", "0-1 PP,QP",
     "EM0PE() EM1PE() EM0QE() EM1QE()"},
    {"Schedules_kx410v6_3", "kx410v6_3", "~~GRFT", "3-4", "GRF03() GRF04()"},
    {"Schedules_KX220Mv02", "KX220Mv02", "~~GRFT", "3-4", "GRF03() GRF04()"},
    {"SchedulesBackwards_KX220Mv04", "KX220Mv04", "~~GRFT", "3-1", ""},
    {"Profile_kx410v6_3", "kx410v6_3", "~~GRF", "PO 25.03/12/48", "GRAPI(25.03.0012.048)"},
    {"Profile_kx410v8_4", "kx410v8_4", "~~GRF", "PO 25.03/12/48", "GRAPI(25.03.0012.048)"},
    {"ProfileNoCount_KX220Mv03", "KX220Mv03", "~~GRF", "E 25.03/12/48", "GRAPE(25.03.0012)"},
    {"ProfileNotUsedNotOffered_KX220Mv03", "KX220Mv03", "~~GRF", "E off", "<not offered>"},
    {"ProfileNotUsed_kx410v6_3", "kx410v6_3", "~~GRF", "PP off", "GRAPE()"},
    {"SwappedDirection_KX220Mv02", "KX220Mv02", "~~ETY#", "E", "ET0PI()"},
    {"Relays_kx410v6_3", "kx410v6_3", "~~REL", "1-2", "REL_1() REL_2()"},
    {"Relays_kx410v8_4", "kx410v8_4", "~~REL", "1-2", "REL_1() REL_2()"},
    {"MaximumPowers_kx410v6_3", "kx410v6_3", "~~MAXP", "PP,PO,QP,QO",
     "MAXPE() MAXPI() MAXQE() MAXQI()"},
    {"PowerKinds_kx410v6_3", "kx410v6_3", "~~POWE", "P,Q", "POWEP() POWEQ()"},
};

INSTANTIATE_TEST_SUITE_P(Sections, Wizard, ::testing::ValuesIn(kWizard),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShippedWizards, UseAllFiveStepKinds) {
    QSet<int> kinds;
    for (const QString &type : shipped::types()) {
        const MeterDescription d = shipped::description(type);
        // The condition checks the "~~" prefix first, so sections that are not wizards take no
        // step.
        for (const QString &section : d.read()->sectionNames())
            for (int step = 1; section.startsWith(QLatin1String("~~")) &&
                               d.wizardInteger(section, step, u"TYPE", -1) != -1;
                 ++step)
                kinds.insert(d.wizardInteger(section, step, u"TYPE", -1));
    }
    // Together, the shipped wizards must use each step kind from 1 to 5 and no other.
    EXPECT_EQ(kinds, QSet<int>({1, 2, 3, 4, 5}));
}

} // namespace

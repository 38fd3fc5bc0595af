/*
 * Checks the load-profile code and the built Graph plug-in against the answers of a simulated
 * meter. profileBlock turns the simulator's parameter table for one meter type into a collector
 * data block. The LoadProfile tests feed that block, or hand-written lines, through
 * ProfileAddresses::ofType and extractProfile. The plug-in test loads the shared library, opens a
 * window through ModuleShow, sends the block through SetGraphData and finds the widgets by object
 * name. Every test reads the meter type's description below the folder named by VELKORA_HOME.
 */
#include "graph/loadprofile.h"
#include "metersim/dataset.h"
#include "metersim/paramtable.h"
#include "plugins/contract/pluginexports.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

namespace {

const QString kType = QStringLiteral("kx410v6_3");

// Only the environment variable is read here, with no fallback folder, so the descriptions and the
// plug-in library are found only when it is set.
QString home() {
    return qEnvironmentVariable("VELKORA_HOME");
}

// The answers the virtual kx410 gives to the profile requests of a collector template, as a
// data block of the collector.
QStringList profileBlock(qsizetype *entries) {
    const ParamTable::Result loaded =
        ParamTable::load(ParamTable::pathOf(ParamTable::defaultFolder(), kType));
    EXPECT_TRUE(loaded.table);
    // The header lines a collector block starts with come first; they are not profile addresses,
    // so extractProfile passes over them.
    QStringList lines{QStringLiteral("NUMBER(000010)"), QStringLiteral("IDENT(41000123)"),
                      QStringLiteral("MTYPE(kx410v6_3)")};
    // The period, the date and the four series rows are added, so the block holds everything
    // extractProfile looks for in this type.
    for (const char *address : {"TAVER", "DATGR", "GRAPE", "GRAPI", "GRAQE", "GRAQI"}) {
        const ParamRow *row = loaded.table->find(address);
        EXPECT_NE(row, nullptr) << address;
        if (!row)
            continue;
        // The entry count comes from the GRAPE row, the first series, so the tests can compare it
        // with entries(), CSV rows, table rows and chart points.
        if (QByteArray(address) == "GRAPE")
            *entries = row->values.size();
        // answerLines gives the address line followed by its continuation lines, which are taken
        // as Latin-1 text.
        for (const QByteArray &line : answerLines(address, row->values))
            lines.append(QString::fromLatin1(line));
    }
    return lines;
}

} // namespace

// The full block has four series of equal length, the period comes from TAVER and the start from
// the date row.
TEST(LoadProfile, TheVirtualMetersWeekAtItsAveragingPeriod) {
    qsizetype entries = 0;
    const QStringList lines = profileBlock(&entries);
    const ProfileAddresses addresses = ProfileAddresses::ofType(home(), kType);
    EXPECT_EQ(addresses.prefix, QStringLiteral("GRA"));
    EXPECT_EQ(addresses.directions, (QStringList{"PE", "PI", "QE", "QI"}));
    const LoadProfile profile = extractProfile(addresses, lines);
    ASSERT_EQ(profile.series.size(), 4);
    EXPECT_EQ(profile.entries(), entries);
    // 3 * 48 is three days of 30-minute periods.
    EXPECT_GE(entries, 3 * 48); // several days of half hours
    EXPECT_EQ(profile.periodMinutes, 30);
    EXPECT_TRUE(profile.startKnown);
    EXPECT_EQ(profile.start, QDateTime(QDate(2025, 11, 1), QTime(0, 0)));
    // 1800 seconds is one 30-minute period, so the last entry starts entries - 1 periods after the
    // start.
    EXPECT_EQ(profile.timeOf(entries - 1), profile.start.addSecs((entries - 1) * 1800));
    const QStringList csv = profileCsv(profile);
    // One header row plus one row for each period.
    EXPECT_EQ(csv.size(), entries + 1);
    EXPECT_EQ(csv[0], QStringLiteral("Время;GRAPE;GRAPI;GRAQE;GRAQI"));
    // csv[2] is the second period, so its time is 30 minutes after midnight of the start day.
    EXPECT_TRUE(csv[2].startsWith(QStringLiteral("01.11.2025 00:30;")));
}

TEST(LoadProfile, WithoutDateOrPeriodTheDefaultsShow) {
    const ProfileAddresses addresses = ProfileAddresses::ofType(home(), kType);
    // No date answer leaves the start unknown, and TAVER(abc) keeps 30 minutes. The "(x)"
    // continuation becomes NaN at index 1, and only GRAPE answered, so there is exactly one
    // series.
    const LoadProfile profile =
        extractProfile(addresses, {QStringLiteral("GRAPE(1.5)"), QStringLiteral("(x)"),
                                   QStringLiteral("(2.5)"), QStringLiteral("TAVER(abc)")});
    EXPECT_FALSE(profile.startKnown);
    EXPECT_EQ(profile.periodMinutes, 30);
    ASSERT_EQ(profile.series.size(), 1);
    EXPECT_EQ(profile.series[0].values.size(), 3);
    EXPECT_TRUE(std::isnan(profile.series[0].values[1]));
}

TEST(LoadProfile, EmptyHintNamesTheRequestsOrTheMissingAddresses) {
    const ProfileAddresses addresses = ProfileAddresses::ofType(home(), kType);
    // A full description names the three requests, while an empty ProfileAddresses makes the hint
    // name the given type as having no profile addresses.
    EXPECT_TRUE(emptyProfileHint(addresses, kType)
                    .contains(QStringLiteral("строки GRAPE(), TAVER(), DATGR()")));
    EXPECT_TRUE(emptyProfileHint(ProfileAddresses{}, QStringLiteral("X1"))
                    .contains(QStringLiteral("X1 не называет адресов профиля")));
}

TEST(GraphPlugin, ShowsABlockOfTheVirtualMeterAsChartTableAndExports) {
    // RTLD_NOW makes unresolved symbols fail at load time, and RTLD_LOCAL keeps the plug-in's
    // symbols out of the global scope.
    void *graph =
        ::dlopen(QFile::encodeName(home() + QStringLiteral("/Plugin/Graph.so")).constData(),
                 RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(graph, nullptr) << ::dlerror();
    const auto show = reinterpret_cast<TModuleShow>(::dlsym(graph, "ModuleShow"));
    const auto data = reinterpret_cast<TSetGraphData>(::dlsym(graph, "SetGraphData"));
    const auto destroy = reinterpret_cast<TDestroyModule>(::dlsym(graph, "DestroyModule"));
    ASSERT_TRUE(show && data && destroy);
    qsizetype entries = 0;
    const QStringList lines = profileBlock(&entries);
    // ModuleShow returns -1, so only a nonzero result is required. With a type given it reads no
    // buffer, and the window stays unfilled until SetGraphData arrives.
    EXPECT_NE(show("kx410v6_3", 0), 0);
    // The block is joined with CRLF, which showBlock splits back into lines.
    data(lines.join(QStringLiteral("\r\n")).toLatin1());
    QWidget *form = nullptr;
    // No main window with an MDI area exists here, so open shows the form as a top-level window,
    // and it is looked for there.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("GraphForm"))
            form = top;
    ASSERT_NE(form, nullptr);
    auto *table = form->findChild<QTableWidget *>(QStringLiteral("ProfileTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), entries);
    // Row 1 is the second period; column 0 holds the time.
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("01.11.2025 00:30"));
    auto *view = form->findChild<QChartView *>(QStringLiteral("ProfileChart"));
    ASSERT_NE(view, nullptr);
    QChart *chart = view->chart();
    ASSERT_EQ(chart->series().size(), 4);
    EXPECT_EQ(static_cast<QLineSeries *>(chart->series()[0])->count(), entries);
    // Named and measured as the description says; the table is headed so too.
    EXPECT_EQ(chart->series()[0]->name(), QStringLiteral("GRAPE - Активная потребленная, кВт"));
    // Column 0 of the table is time, so column 1 is the first series (GRAPE) and column 3 the
    // third (GRAQE).
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Активная потребленная, кВт"));
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(),
              QStringLiteral("Реактивная потребленная, квар"));
    auto *time = qobject_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).value(0));
    auto *value = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(time && value);
    EXPECT_EQ(value->titleText(), QStringLiteral("Мощность, кВт / квар"));

    // Zoom is of the time only: the value axis keeps every peak.
    const qint64 whole = time->min().msecsTo(time->max());
    // The value maximum is kept so the test can check that zooming never rescales the value axis.
    const double top = value->max();
    form->findChild<QPushButton *>(QStringLiteral("ZoomInBtn"))->click();
    // One zoom in halves the visible span, which stays far above the two-period minimum.
    EXPECT_EQ(time->min().msecsTo(time->max()), whole / 2);
    EXPECT_EQ(value->max(), top);
    form->findChild<QPushButton *>(QStringLiteral("ZoomInBtn"))->click();
    form->findChild<QPushButton *>(QStringLiteral("ZoomOutBtn"))->click();
    // In, in, then out: the quarter span doubles back to a half.
    EXPECT_EQ(time->min().msecsTo(time->max()), whole / 2);
    form->findChild<QPushButton *>(QStringLiteral("ZoomResetBtn"))->click();
    // Reset restores the full range that rebuild stored.
    EXPECT_EQ(time->min().msecsTo(time->max()), whole);

    // A block without a profile says how to get one.
    data(QByteArray("NUMBER(000010)\r\nIDENT(41000123)\r\nMTYPE(kx410v6_3)\r\nET0PE(1.5)"));
    // The block has only ET0PE and no profile address, so there are no entries and the note
    // replaces the chart.
    auto *note = form->findChild<QLabel *>(QStringLiteral("EmptyProfileNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("GRAPE(), TAVER(), DATGR()")))
        << note->text().toStdString();
    // destroy runs before dlclose, so the form is deleted while the library holding its code is
    // still loaded.
    destroy();
    ::dlclose(graph);
}

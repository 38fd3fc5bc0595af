/*
 * Tests chooseResultsView and configurationReport against a temporary home folder with a Config
 * directory. The fixture creates a layout for Monthly, a layout for the empty name, and a file of
 * another extension, so both the name checks and the .rep suffix are exercised. Each table case
 * records whether the question callback ran and with which text.
 */
#include "velkora/core/selection/resultsview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace {

struct ResultsCase {
    const char *name;
    const char *configuration;
    bool reportAfterRead;
    bool askReport;
    // Ignored when askReport is false, since the callback is then never called.
    bool answer; // to the question, when asked
    ResultsView expected;
    // Whether the callback must have been called at all.
    bool asked;
};

void PrintTo(const ResultsCase &c, std::ostream *os) {
    *os << c.name;
}

class ResultsRule : public ::testing::TestWithParam<ResultsCase> {
protected:
    void SetUp() override {
        QDir(mHome.path()).mkpath("Config");
        // Layouts of a configuration and of the empty name, which no selection may reach.
        for (const char *file : {"Config/Monthly.rep", "Config/.rep", "Config/kx410v6_3.mtr"})
            QFile(mHome.filePath(file)).open(QIODevice::WriteOnly);
    }
    QTemporaryDir mHome;
};

TEST_P(ResultsRule, ChoosesWhereTheAnswersGo) {
    const ResultsCase &c = GetParam();
    std::optional<QString> question;
    const ResultsView view = chooseResultsView(mHome.path(), c.configuration, c.reportAfterRead,
                                               c.askReport, [&](const QString &text) {
                                                   question = text;
                                                   return c.answer;
                                               });
    EXPECT_EQ(view, c.expected);
    EXPECT_EQ(question.has_value(), c.asked);
    if (question) {
        EXPECT_EQ(*question, "Вывести отчет параметров?");
    }
}

const ResultsCase kResults[] = {
    {"NotShownAfterRead", "Monthly", false, true, true, ResultsView::None, false},
    {"AskedAndRefused", "Monthly", true, true, false, ResultsView::None, true},
    {"AskedAndAcceptedWithLayout", "Monthly", true, true, true, ResultsView::Report, true},
    {"LayoutFoundWithoutRegardToCase", "monthly", true, false, false, ResultsView::Report, false},
    {"NoLayoutGivesTheList", "weekly", true, false, false, ResultsView::List, false},
    {"OtherLayoutKindIsNoReport", "kx410v6_3", true, false, false, ResultsView::List, false},
    {"EmptyNameGivesTheList", "", true, false, false, ResultsView::List, false},
    {"NameOutsideConfigGivesTheList", "../Config/Monthly", true, false, false, ResultsView::List,
     false},
};

INSTANTIATE_TEST_SUITE_P(Options, ResultsRule, ::testing::ValuesIn(kResults),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConfigurationReport, IsThePathOfTheLayout) {
    QTemporaryDir home;
    QDir(home.path()).mkpath("Config");
    QFile(home.filePath("Config/Monthly.rep")).open(QIODevice::WriteOnly);
    // A lower-case name still returns the path as it is on disk, with its capital letter.
    EXPECT_EQ(configurationReport(home.path(), "monthly"), home.filePath("Config/Monthly.rep"));
    EXPECT_EQ(configurationReport(home.path(), "weekly"), QString());
}

} // namespace

// SetNewParameter of NewPar.so from the staged home, driven as a user drives the dialog, against
// the shipped meter-type descriptions.
#include "common/cp1251.h"
#include "sysmods/contract/sysmodexporttypes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds the path of a shipped description: VELKORA_HOME/Config/Ini/ plus the type name and
// ".ini".
QString shippedDescription(const QString &type) {
    return qEnvironmentVariable("VELKORA_HOME") + "/Config/Ini/" + type + ".ini";
}

// Loads NewPar.so from the System folder under VELKORA_HOME. It keeps the handle for TearDown and
// the export for run.
class NewParModule : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray path = qgetenv("VELKORA_HOME") + "/System/NewPar.so";
        mHandle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(mHandle, nullptr) << ::dlerror();
        mSetNewParameter = reinterpret_cast<TSetNewParameter>(::dlsym(mHandle, "SetNewParameter"));
        ASSERT_NE(mSetNewParameter, nullptr);
    }
    void TearDown() override {
        // SetUp's ASSERT may leave no handle; only a loaded module is closed.
        if (mHandle)
            ::dlclose(mHandle);
    }

    // Runs the wizard; `user` acts on the first modal window once it is shown (the wizard's
    // dialog or its error box) and whatever is still open afterwards is rejected.
    qint32 run(const QString &description, const QString &section, QStringList &requests,
               std::function<void(QDialog *)> user) {
        // mShown is cleared before each run. The timer lambda then records the objectName of the
        // modal window that appeared: "NewParForm" for the wizard, or "ErrorBox" from showProblem.
        mShown = nullptr;
        QTimer::singleShot(0, [this, user] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            mShown = dialog->objectName();
            user(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        // Gives SetNewParameter's own result: -1 when the wizard is accepted, and 0 when it is
        // cancelled or the description has a problem.
        return mSetNewParameter(description, section, requests);
    }

    QString mShown;
    void *mHandle = nullptr;
    TSetNewParameter mSetNewParameter = nullptr;
};

// Uses EXPECT rather than ASSERT, so a missing widget is reported by its name and the null comes
// back to the caller.
template <typename T> T *control(QDialog *dialog, const char *name) {
    T *found = dialog->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The objectName of the current page of StepPanels tells which step is shown.
QString currentPanel(QDialog *dialog) {
    return control<QStackedWidget>(dialog, "StepPanels")->currentWidget()->objectName();
}

// What the user does on one step of the wizard.
struct UserStep {
    explicit UserStep(const char *shownPanel) : panel(shownPanel) {}
    const char *panel; // the panel the step shows
    // -1 in range, period or count means the field is left as the wizard set it.
    std::pair<int, int> range{-1, -1};
    std::vector<const char *> check;
    std::optional<QDate> date;
    int period = -1;
    int count = -1;
    bool notUse = false;
    bool cancel = false;
};

struct WalkCase {
    const char *name;
    const char *type;
    const char *section;
    std::vector<UserStep> steps;
    qint32 result;
    QStringList expected;
};

void PrintTo(const WalkCase &c, std::ostream *os) {
    *os << c.name;
}

// A step on the number-range panel that sets From, then To.
UserStep range(int from, int to) {
    UserStep step("RangePanel");
    step.range = {from, to};
    return step;
}

// A step that clicks each named box once. A box named twice would be toggled back.
UserStep boxes(const char *panel, std::vector<const char *> check) {
    UserStep step(panel);
    step.check = std::move(check);
    return step;
}

// A graph step; count stays untouched at -1, and notUse clicks the not-use box.
UserStep graph(QDate date, int period, int count = -1, bool notUse = false) {
    UserStep step("GraphPanel");
    step.date = date;
    step.period = period;
    step.count = count;
    step.notUse = notUse;
    return step;
}

// The same step, ended with Cancel instead of Next.
UserStep cancelled(UserStep step) {
    step.cancel = true;
    return step;
}

// First checks that the expected panel is shown, then fills the fields, then clicks Next or
// Cancel. The panel check catches a wizard that skips a step or adds one.
void act(QDialog *dialog, const UserStep &step) {
    EXPECT_EQ(currentPanel(dialog), QString::fromLatin1(step.panel));
    if (step.range.first >= 0) {
        control<QSpinBox>(dialog, "FromEdit")->setValue(step.range.first);
        control<QSpinBox>(dialog, "ToEdit")->setValue(step.range.second);
    }
    for (const char *box : step.check)
        control<QCheckBox>(dialog, box)->click();
    if (step.date)
        control<QDateEdit>(dialog, "GraphDateEdit")->setDate(*step.date);
    if (step.period >= 0)
        control<QSpinBox>(dialog, "PeriodEdit")->setValue(step.period);
    if (step.count >= 0)
        control<QSpinBox>(dialog, "CountEdit")->setValue(step.count);
    if (step.notUse)
        control<QCheckBox>(dialog, "NotUseCheckBox")->click();
    control<QPushButton>(dialog, step.cancel ? "CancelBtn" : "NextBtn")->click();
}

class WizardWalk : public NewParModule, public ::testing::WithParamInterface<WalkCase> {};

// requests starts with "KEPT()" so the test sees that results are appended after it and that a
// cancel leaves it alone. The ASSERT in the loop ends the user step if the wizard closed early.
// After the last step the dialog must already be closed.
TEST_P(WizardWalk, BuildsTheRequestsOfTheUsersChoices) {
    const WalkCase &c = GetParam();
    QStringList requests{"KEPT()"};
    const qint32 result =
        run(shippedDescription(c.type), c.section, requests, [&](QDialog *dialog) {
            for (const UserStep &step : c.steps) {
                ASSERT_TRUE(dialog->isVisible());
                act(dialog, step);
            }
            EXPECT_FALSE(dialog->isVisible());
        });
    EXPECT_EQ(mShown, "NewParForm");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(requests, QStringList{"KEPT()"} + c.expected);
}

const QDate kMarch25(2003, 3, 25);

// Energy requests list every month for one kind before the next kind. In AllFourMaximumPowers the
// boxes are clicked in shuffled order, yet the requests keep a fixed order, so the order does not
// follow the clicks. A reversed range adds nothing but still returns -1. A cancel at the second
// step returns 0 and appends nothing, although the first step was completed.
const WalkCase kWalks[] = {
    {"MonthsAndEnergyKx410",
     "kx410v6_3",
     "~~EMY#",
     {range(0, 1), boxes("EnergyPanel", {"ActiveConsumedCheckBox", "ReactiveConsumedCheckBox"})},
     -1,
     {"EM0PE()", "EM1PE()", "EM0QE()", "EM1QE()"}},
    {"TariffSchedules", "kx410v6_3", "~~GRFT", {range(3, 4)}, -1, {"GRF03()", "GRF04()"}},
    {"LoadProfileKx410",
     "kx410v6_3",
     "~~GRF",
     {boxes("EnergyPanel", {"ActiveDeliveredCheckBox"}), graph(kMarch25, 12, 48)},
     -1,
     {"GRAPI(25.03.0012.048)"}},
    {"LoadProfileKx220v03",
     "KX220Mv03",
     "~~GRF",
     {boxes("DirectionPanel", {"ConsumedCheckBox"}), graph(kMarch25, 12)},
     -1,
     {"GRAPE(25.03.0012)"}},
    {"LoadProfileNotUsed",
     "kx410v6_3",
     "~~GRF",
     {boxes("EnergyPanel", {"ActiveConsumedCheckBox"}), graph(kMarch25, 12, 48, true)},
     -1,
     {"GRAPE()"}},
    {"DirectionSwappedByTheFile",
     "KX220Mv02",
     "~~ETY#",
     {boxes("DirectionPanel", {"ConsumedCheckBox"})},
     -1,
     {"ET0PI()"}},
    {"DirectionBothKx220v03",
     "KX220Mv03",
     "~~ETY#",
     {boxes("DirectionPanel", {"DeliveredCheckBox", "ConsumedCheckBox"})},
     -1,
     {"ET0PE()", "ET0PI()"}},
    {"Relays", "kx410v6_3", "~~REL", {range(1, 2)}, -1, {"REL_1()", "REL_2()"}},
    {"PowerKind",
     "kx410v6_3",
     "~~POWE",
     {boxes("PowerPanel", {"ReactiveCheckBox", "ActiveCheckBox"})},
     -1,
     {"POWEP()", "POWEQ()"}},
    {"AllFourMaximumPowers",
     "kx410v6_3",
     "~~MAXP",
     {boxes("EnergyPanel", {"ReactiveDeliveredCheckBox", "ActiveConsumedCheckBox",
                            "ReactiveConsumedCheckBox", "ActiveDeliveredCheckBox"})},
     -1,
     {"MAXPE()", "MAXPI()", "MAXQE()", "MAXQI()"}},
    {"ReversedRangeAddsNothing", "kx410v6_3", "~~GRFT", {range(3, 1)}, -1, {}},
    {"CancelAtSecondStepKeepsNothing",
     "kx410v6_3",
     "~~EMY#",
     {range(0, 1), cancelled(boxes("EnergyPanel", {"ActiveConsumedCheckBox"}))},
     0,
     {}},
};

// Each instantiation is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Shipped, WizardWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &info) { return std::string(info.param.name); });

// The step texts come from the description's section. Only the last step's button reads "Готово".
// On that step the button is enabled only while at least one energy box is checked, and it is
// disabled again when the box is unchecked.
TEST_F(NewParModule, StepTextsComeFromTheSectionAndOptionsGateTheCompletingButton) {
    QStringList requests;
    QStringList notes, buttons;
    bool enabledBeforeChoice = true, enabledAfterChoice = false, enabledAfterUnchoice = true;
    run(shippedDescription("kx410v6_3"), "~~EMY#", requests, [&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Дополнительные параметры");
        auto *next = control<QPushButton>(dialog, "NextBtn");
        notes << control<QLabel>(dialog, "NoteLabel")->text();
        buttons << next->text();
        next->click();
        notes << control<QLabel>(dialog, "NoteLabel")->text();
        buttons << next->text();
        enabledBeforeChoice = next->isEnabled();
        auto *box = control<QCheckBox>(dialog, "ActiveDeliveredCheckBox");
        box->click();
        enabledAfterChoice = next->isEnabled();
        box->click();
        enabledAfterUnchoice = next->isEnabled();
    });
    EXPECT_EQ(notes, (QStringList{"Выберите месяцы (0 - текущий, 1 - предыдущий, ...)",
                                  "Выберите вид и направление энергии"}));
    EXPECT_EQ(buttons, (QStringList{"Далее", "Готово"}));
    EXPECT_FALSE(enabledBeforeChoice);
    EXPECT_TRUE(enabledAfterChoice);
    EXPECT_FALSE(enabledAfterUnchoice);
}

// Both spin boxes start at the step's own limits, 1 and 36. setValue(40) is clamped by QSpinBox to
// the maximum, 36.
TEST_F(NewParModule, NumberRangeStartsAtItsLimitsAndKeepsToThem) {
    QStringList requests;
    int from = -1, to = -1, clamped = -1;
    run(shippedDescription("kx410v6_3"), "~~GRFT", requests, [&](QDialog *dialog) {
        auto *first = control<QSpinBox>(dialog, "FromEdit");
        from = first->value();
        to = control<QSpinBox>(dialog, "ToEdit")->value();
        first->setValue(40);
        clamped = first->value();
    });
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 36);
    EXPECT_EQ(clamped, 36);
}

// Whether the description offers the period, the count and the not-use box on its graph step.
struct GraphFieldsCase {
    const char *name;
    const char *type;
    bool period, count, notUse;
};

class GraphFields : public NewParModule, public ::testing::WithParamInterface<GraphFieldsCase> {};

// Checks one box on the first step, whose name differs between the kx410 and the other
// descriptions, then goes on to GraphPanel. Not-use disables the date, period and count.
// Unchecking it restores the description's own choice of fields, not all of them.
TEST_P(GraphFields, OfferedAsTheStepSaysAndNotUseDisablesThemAll) {
    const GraphFieldsCase &c = GetParam();
    QStringList requests;
    run(shippedDescription(c.type), "~~GRF", requests, [&](QDialog *dialog) {
        const char *first =
            QString(c.type).startsWith("kx410") ? "ActiveConsumedCheckBox" : "ConsumedCheckBox";
        control<QCheckBox>(dialog, first)->click();
        control<QPushButton>(dialog, "NextBtn")->click();
        ASSERT_EQ(currentPanel(dialog), "GraphPanel");
        EXPECT_EQ(control<QDateEdit>(dialog, "GraphDateEdit")->date(), QDate(2003, 5, 14));
        EXPECT_EQ(control<QSpinBox>(dialog, "PeriodEdit")->value(), 0);
        EXPECT_EQ(control<QSpinBox>(dialog, "CountEdit")->value(), 1);
        EXPECT_TRUE(control<QDateEdit>(dialog, "GraphDateEdit")->isEnabled());
        EXPECT_EQ(control<QSpinBox>(dialog, "PeriodEdit")->isEnabled(), c.period);
        EXPECT_EQ(control<QSpinBox>(dialog, "CountEdit")->isEnabled(), c.count);
        auto *notUse = control<QCheckBox>(dialog, "NotUseCheckBox");
        EXPECT_EQ(notUse->isEnabled(), c.notUse);
        notUse->setChecked(true);
        EXPECT_FALSE(control<QDateEdit>(dialog, "GraphDateEdit")->isEnabled());
        EXPECT_FALSE(control<QSpinBox>(dialog, "PeriodEdit")->isEnabled());
        EXPECT_FALSE(control<QSpinBox>(dialog, "CountEdit")->isEnabled());
        notUse->setChecked(false);
        EXPECT_TRUE(control<QDateEdit>(dialog, "GraphDateEdit")->isEnabled());
        EXPECT_EQ(control<QSpinBox>(dialog, "PeriodEdit")->isEnabled(), c.period);
        EXPECT_EQ(control<QSpinBox>(dialog, "CountEdit")->isEnabled(), c.count);
    });
}

const GraphFieldsCase kGraphFields[] = {
    {"Kx410", "kx410v6_3", true, true, true},
    {"Kx220v02", "KX220Mv02", true, false, true},
    {"Kx220v03", "KX220Mv03", true, false, false},
    {"Kx220v04", "KX220Mv04", true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Shipped, GraphFields, ::testing::ValuesIn(kGraphFields),
                         [](const auto &info) { return std::string(info.param.name); });

// Closing the window counts as a cancel: the result is 0 and the requests passed in are unchanged.
TEST_F(NewParModule, ClosingTheWindowCancelsTheWizard) {
    QStringList requests{"KEPT()"};
    const qint32 result = run(shippedDescription("kx410v6_3"), "~~GRFT", requests,
                              [](QDialog *dialog) { dialog->close(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(requests, QStringList{"KEPT()"});
}

// A description the wizard cannot walk: the user is told why, nothing is appended.
struct ImpossibleCase {
    const char *name;
    const char *text; // the description, nullptr: no file at all
    const char *mentions;
};

// gtest prints the case's name instead of the struct's bytes.
void PrintTo(const ImpossibleCase &c, std::ostream *os) {
    *os << c.name;
}

class ImpossibleWizard : public NewParModule,
                         public ::testing::WithParamInterface<ImpossibleCase> {};

// The description is written with cp1251::encodeOrReplace; with no text, no file is made at all.
// The window shown must be the error box, not the wizard. The message starts with the fixed error
// header, names the section [~~X], and includes the reason that the case expects.
TEST_P(ImpossibleWizard, SaysWhyAndAppendsNothing) {
    const ImpossibleCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("kxtest.ini");
    if (c.text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cp1251::encodeOrReplace(QString::fromUtf8(c.text)));
    }
    QStringList requests{"KEPT()"};
    QString message;
    const qint32 result = run(path, "~~X", requests, [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            message = box->text();
    });
    EXPECT_EQ(mShown, "ErrorBox");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(requests, QStringList{"KEPT()"});
    EXPECT_TRUE(message.startsWith("ERR300\r\nОшибка определения параметра!\r\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("[~~X]")) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.mentions))) << message.toStdString();
}

// A missing file and a section with no keys give the same no-steps reason. The other reasons name
// the offending step or key: a step number, MIN and MAX, or POS.
const ImpossibleCase kImpossible[] = {
    {"NoFile", nullptr, "не задает ни одного шага"},
    {"EmptySection", "[~~X]\r\n\r\n[~~Y]\r\n#1TYPE=1\r\n", "не задает ни одного шага"},
    {"UnknownFirstKind", "[~~X]\r\n#1TYPE=7\r\n", "неизвестный вид шага 7"},
    {"UnknownLaterKind", "[~~X]\r\n#1TYPE=1\r\n#1MAX=3\r\n#2TYPE=9\r\n", "Шаг 2"},
    {"SettingsWithoutRequest", "[~~X]\r\n#1TYPE=3\r\n", "графика нагрузки"},
    {"EmptyRange", "[~~X]\r\n#1TYPE=1\r\n#1MIN=5\r\n#1MAX=1\r\n", "MIN 5 больше MAX 1"},
    {"PositionBeforeFirst", "[~~X]\r\n#1TYPE=4\r\n#2TYPE=3\r\n#2POS=0\r\n", "POS 0"},
};

INSTANTIATE_TEST_SUITE_P(Descriptions, ImpossibleWizard, ::testing::ValuesIn(kImpossible),
                         [](const auto &info) { return std::string(info.param.name); });

// Steps 1 and 3 exist but step 2 does not, so the walk stops after step 1 and never reads the
// unknown kind of step 3. The section is asked for as "~~x" and the file's [~~X] is still found.
// Checking Active alone gives POWEP().
TEST_F(NewParModule, StepsStopAtTheFirstMissingType) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kxtest.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[~~X]\r\n#1TYPE=4\r\n#1ADON=POWE\r\n#1ADOF=()\r\n#3TYPE=9\r\n");
    file.close();
    QStringList requests;
    const qint32 result = run(path, "~~x", requests, [&](QDialog *dialog) {
        control<QCheckBox>(dialog, "ActiveCheckBox")->click();
        control<QPushButton>(dialog, "NextBtn")->click();
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(requests, QStringList{"POWEP()"});
}

} // namespace

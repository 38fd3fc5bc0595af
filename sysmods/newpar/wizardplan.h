#pragma once

#include "common/description/meterdescription.h"

#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The steps of a wizard section (`~~…`) of a meter-type description and the rules by which each
// completed step changes the requests built so far.

enum class StepKind {
    NumberRange = 1,     // "c" … "по": one request per number
    EnergyDirection = 2, // "Потребленная", "Отпущенная"
    GraphSettings = 3,   // load-profile date and period numbers inside the parentheses
    PowerKind = 4,       // "Активная", "Реактивная"
    EnergyType = 5,      // active/reactive, consumed/delivered
};

// One check box of a kind 2, 4 or 5 step: its caption, its object name and the code its key
// gives (the key's own letters when the description has no such key).
struct StepOption {
    QString caption;
    QString objectName;
    QString code;
};

struct WizardStep {
    int number = 1;
    StepKind kind = StepKind::NumberRange;
    QString note;   // NOTE
    QString button; // BTN: caption of the completing button
    QString prefix; // ADON
    QString suffix; // ADOF
    // Kind 1.
    int min = 0;
    int max = 0;
    int digits = 2; // VC
    // Kinds 2, 4, 5: in the order in which they combine (E, I / P, Q / PP, PO, QP, QO).
    QList<StepOption> options;
    // Kind 3.
    bool periodOffered = false; // SINGL
    bool countOffered = false;  // INT
    bool notUseOffered = true;  // ENABLE
    int periodDigits = 3;       // VNUM
    int countDigits = 3;        // VINT
    int position = 7;           // POS: settings go before this character (1 = first)
};

// The steps of a section, or the reason why the description makes the wizard impossible (no
// step at all, a step kind other than 1…5, load-profile settings with no request to go into, an
// empty number range, an insertion position before the first character). `problem` is a
// Russian sentence for the user; `steps` is empty when it is set.
struct WizardPlan {
    QList<WizardStep> steps;
    QString problem;
};

// Steps 1, 2, … of `section` while the step's TYPE key exists.
WizardPlan readWizardPlan(const MeterDescription &description, const QString &section);

// The coded message for a plan's problem.
QString wizardProblemMessage(const QString &problem);

// The check boxes of a kind 2, 4 or 5 step in the order in which they combine, each with its key
// as code (the default); nothing for the other kinds.
QList<StepOption> kindOptions(StepKind kind);
// The order in which the check boxes of a kind are shown (indexes into kindOptions).
QList<int> optionDisplayOrder(StepKind kind);

// Kind 1: prefix + each number from `from` to `to` written with at least `digits` digits +
// suffix; nothing when `to` < `from`.
QStringList rangeRequests(const WizardStep &step, int from, int to);

// Kinds 2, 4, 5: the new working list for the checked codes (in combination order). After an
// earlier step every request of `working` is continued by each code; for the first step each
// code makes one request.
QStringList optionRequests(const QStringList &working, bool afterEarlierStep,
                           const WizardStep &step, const QStringList &checkedCodes);

// Kind 3: "dd.mm", then "." + the period number and "." + the number of periods when given.
QString graphSettingsText(QDate date, std::optional<int> period, int periodDigits,
                          std::optional<int> count, int countDigits);

// Kind 3: `settings` inserted into every request before its `position`-th character; a request
// shorter than that gets them at its end.
QStringList insertSettings(const QStringList &working, const QString &settings, int position);

/*
 * Reads the numbered steps of a wizard section from a meter description and provides the functions
 * that turn each completed step into requests. readWizardPlan reads steps 1, 2, … until TYPE is
 * missing. It fills each step through readStep with defaults and rejects the whole plan at the
 * first bad step found by stepProblem. kindOptions and optionDisplayOrder describe the check boxes
 * of the option kinds. rangeRequests, optionRequests, graphSettingsText and insertSettings build
 * new lists or strings from their const or by-value inputs.
 */
#include "wizardplan.h"

using namespace Qt::StringLiterals;

namespace {

// Writes the magnitude zero-filled to at least digits digits and puts the sign in front, e.g. -5
// with 3 digits gives -005 and 1234 with 2 gives 1234. Widening to qint64 keeps qAbs of the
// minimum int from overflowing.
QString padded(int value, int digits) {
    const QString number = QString::number(qAbs(qint64(value)));
    return (value < 0 ? u"-"_s : QString()) + number.rightJustified(digits, u'0');
}

// Start of every problem sentence, naming the step number and the section.
QString stepPlace(int step, const QString &section) {
    return u"Шаг "_s + QString::number(step) + u" раздела ["_s + section + u"] описания: "_s;
}

// Why the step cannot run as the description gives it; empty when it can.
QString stepProblem(const WizardStep &step, const QString &section, bool requestsBefore) {
    // Kinds 2, 4 and 5 never produce a problem here.
    switch (step.kind) {
    case StepKind::NumberRange:
        if (step.min > step.max)
            return stepPlace(step.number, section) + u"пустой диапазон номеров (MIN "_s +
                   QString::number(step.min) + u" больше MAX "_s + QString::number(step.max) +
                   u")."_s;
        return {};
    case StepKind::GraphSettings:
        // requestsBefore is whether any step was accepted earlier, so a graph step as step 1
        // fails.
        if (!requestsBefore)
            return stepPlace(step.number, section) +
                   u"нет запроса, в который вставляются настройки графика нагрузки."_s;
        if (step.position < 1)
            return stepPlace(step.number, section) + u"неверная позиция настроек (POS "_s +
                   QString::number(step.position) + u")."_s;
        return {};
    default:
        return {};
    }
}

// Every key is read for every kind, with the given default when the description lacks it. Fields
// meant for other kinds are simply unused.
WizardStep readStep(const MeterDescription &description, const QString &section, int number,
                    int kind) {
    const auto text = [&](QStringView key, const QString &fallback) {
        return description.wizardText(section, number, key, fallback);
    };
    const auto integer = [&](QStringView key, int fallback) {
        return description.wizardInteger(section, number, key, fallback);
    };
    const auto flag = [&](QStringView key, bool fallback) {
        return description.wizardFlag(section, number, key, fallback);
    };
    WizardStep step;
    step.number = number;
    step.kind = StepKind(kind);
    step.note = text(u"NOTE", u"Нет комментария"_s);
    step.button = text(u"BTN", u"Готово"_s);
    step.prefix = text(u"ADON", {});
    step.suffix = text(u"ADOF", {});
    step.min = integer(u"MIN", 0);
    step.max = integer(u"MAX", 0);
    step.digits = integer(u"VC", 2);
    step.options = kindOptions(step.kind);
    for (StepOption &option : step.options)
        option.code = text(option.code, option.code);
    step.periodOffered = flag(u"SINGL", false);
    step.countOffered = flag(u"INT", false);
    step.notUseOffered = flag(u"ENABLE", true);
    step.periodDigits = integer(u"VNUM", 3);
    step.countDigits = integer(u"VINT", 3);
    step.position = integer(u"POS", 7);
    return step;
}

} // namespace

WizardPlan readWizardPlan(const MeterDescription &description, const QString &section) {
    WizardPlan plan;
    // Numbering has no upper bound. The first missing TYPE ends the section, so steps after a gap
    // are not read.
    for (int number = 1;; ++number) {
        const int kind = description.wizardInteger(section, number, u"TYPE", -1);
        if (kind == -1)
            break;
        if (kind < 1 || kind > 5) {
            plan.problem = stepPlace(number, section) + u"неизвестный вид шага "_s +
                           QString::number(kind) + u'.';
            plan.steps.clear();
            return plan;
        }
        const WizardStep step = readStep(description, section, number, kind);
        // The check runs before the step is appended, so requestsBefore is false only for the
        // first step.
        plan.problem = stepProblem(step, section, !plan.steps.isEmpty());
        if (!plan.problem.isEmpty()) {
            plan.steps.clear();
            return plan;
        }
        plan.steps.append(step);
    }
    // A section without steps is also a problem; only the part of the description's path after its
    // last slash goes into the sentence.
    if (plan.steps.isEmpty())
        plan.problem = u"Раздел ["_s + section + u"] описания "_s +
                       description.path().section(u'/', -1) + u" не задает ни одного шага."_s;
    return plan;
}

QString wizardProblemMessage(const QString &problem) {
    return u"ERR300\r\nОшибка определения параметра!\r\n"_s + problem;
}

QList<StepOption> kindOptions(StepKind kind) {
    switch (kind) {
    case StepKind::EnergyDirection:
        return {{u"Потребленная"_s, u"ConsumedCheckBox"_s, u"E"_s},
                {u"Отпущенная"_s, u"DeliveredCheckBox"_s, u"I"_s}};
    case StepKind::PowerKind:
        return {{u"Активная"_s, u"ActiveCheckBox"_s, u"P"_s},
                {u"Реактивная"_s, u"ReactiveCheckBox"_s, u"Q"_s}};
    case StepKind::EnergyType:
        return {{u"Активная потребленная"_s, u"ActiveConsumedCheckBox"_s, u"PP"_s},
                {u"Активная отпущенная"_s, u"ActiveDeliveredCheckBox"_s, u"PO"_s},
                {u"Реактивная потребленная"_s, u"ReactiveConsumedCheckBox"_s, u"QP"_s},
                {u"Реактивная отпущенная"_s, u"ReactiveDeliveredCheckBox"_s, u"QO"_s}};
    default:
        return {};
    }
}

QList<int> optionDisplayOrder(StepKind kind) {
    // Kind 5 shows both consumed options above both delivered ones.
    if (kind == StepKind::EnergyType)
        return {0, 2, 1, 3};
    // Two-option kinds are shown in combination order.
    return {0, 1};
}

QStringList rangeRequests(const WizardStep &step, int from, int to) {
    QStringList requests;
    // The counter is 64-bit, so a to equal to the largest int still ends the loop. A from greater
    // than to yields an empty list.
    for (qint64 value = from; value <= to; ++value)
        requests.append(step.prefix + padded(int(value), step.digits) + step.suffix);
    return requests;
}

QStringList optionRequests(const QStringList &working, bool afterEarlierStep,
                           const WizardStep &step, const QStringList &checkedCodes) {
    QStringList requests;
    // Codes form the outer loop, so the result is grouped by code: working A, B with codes P, Q
    // gives AP, BP, AQ, BQ, each code wrapped in prefix and suffix. With no codes, or an empty
    // working list after an earlier step, the result is empty.
    for (const QString &code : checkedCodes) {
        const QString tail = step.prefix + code + step.suffix;
        if (!afterEarlierStep) {
            requests.append(tail);
            continue;
        }
        for (const QString &request : working)
            requests.append(request + tail);
    }
    return requests;
}

QString graphSettingsText(QDate date, std::optional<int> period, int periodDigits,
                          std::optional<int> count, int countDigits) {
    // Day and month always have two digits: the 4th of September with period 12 and count 5, both
    // at 3 digits, gives 04.09.012.005.
    QString settings = padded(date.day(), 2) + u'.' + padded(date.month(), 2);
    if (period)
        settings += u'.' + padded(*period, periodDigits);
    if (count)
        settings += u'.' + padded(*count, countDigits);
    return settings;
}

QStringList insertSettings(const QStringList &working, const QString &settings, int position) {
    QStringList requests;
    for (QString request : working) {
        // Position 1 inserts at the start, and a position past the end appends; e.g. POS 7 on a
        // 4-character request puts the settings after its last character. readWizardPlan rejects
        // positions below 1.
        request.insert(qMin(qsizetype(position - 1), request.size()), settings);
        requests.append(request);
    }
    return requests;
}

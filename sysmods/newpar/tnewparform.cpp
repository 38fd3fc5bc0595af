/*
 * Runs a wizard section as one fixed-size dialog. The constructor builds every panel once inside a
 * stacked widget. showStep then picks the panel for the current step, resets its fields from that
 * step and sets the note and the completing-button caption. The completing button calls
 * completeStep, which folds the step's input into mRequests through the wizardplan functions,
 * advances mIndex, and either shows the next step or accepts. updateCompleting keeps the button
 * disabled on option steps until a box is checked, and updateGraphFields enables the graph fields
 * from the not-use box and the step's offered flags. mEarlierStep records that some step has been
 * completed, which changes how option steps combine.
 */
#include "tnewparform.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Creates a spin box owned by parent with the given object name. Its range stays at the QSpinBox
// default until setLimits is called.
QSpinBox *numberField(const char *name, QWidget *parent) {
    auto *field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// A number field's text is limited to a number of characters as well as to its range.
void setLimits(QSpinBox *field, int min, int max, int characters) {
    field->setRange(min, max);
    // The spin box's editor is its child QLineEdit; if none is found, only the range applies. A
    // width below one is raised to one, so characters 0 still allows one typed character.
    if (auto *text = field->findChild<QLineEdit *>())
        text->setMaxLength(qMax(1, characters));
}

// A sunken horizontal line that separates the note, the panels and the buttons.
QFrame *rule(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLabel *label(const QString &text, const char *name, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// mSteps must not be empty, because the showStep call at the end reads mSteps.at(0). All five
// panels are built before that call since showStep switches between them, and each option panel
// fills its own box list through boxesOf.
TNewParForm::TNewParForm(QList<WizardStep> steps, QWidget *parent)
    : QDialog(parent), mSteps(std::move(steps)) {
    setObjectName(u"NewParForm"_s);
    setWindowTitle(u"Дополнительные параметры"_s);
    // The flags give a title, a system menu and a close button but no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    mNote = label({}, "NoteLabel", this);
    mNote->setWordWrap(true);
    mPanels = new QStackedWidget(this);
    mPanels->setObjectName(u"StepPanels"_s);
    mRangePanel = makeRangePanel();
    mDirectionPanel = makeOptionPanel(StepKind::EnergyDirection, "DirectionPanel");
    mGraphPanel = makeGraphPanel();
    mPowerPanel = makeOptionPanel(StepKind::PowerKind, "PowerPanel");
    mEnergyPanel = makeOptionPanel(StepKind::EnergyType, "EnergyPanel");

    auto *cancel = new QPushButton(u"Отмена"_s, this);
    cancel->setObjectName(u"CancelBtn"_s);
    mComplete = new QPushButton(this);
    mComplete->setObjectName(u"NextBtn"_s);
    // As the default button it is pressed by Enter, so Enter completes the step.
    mComplete->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Отмена and the close button both reject; completeStep is the only path to accept.
    connect(mComplete, &QPushButton::clicked, this, &TNewParForm::completeStep);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(mComplete);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mNote);
    layout->addWidget(rule(this));
    layout->addWidget(mPanels, 1);
    layout->addWidget(rule(this));
    layout->addLayout(buttons);
    // Wide enough for the caption; the steps change the contents, not the size of the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // With the fixed-size constraint the window takes the layout's size hint, and this minimum
    // keeps every step at least 400 pixels wide.
    mPanels->setMinimumWidth(400);
    showStep();
}

QWidget *TNewParForm::makeRangePanel() {
    auto *panel = new QWidget(mPanels);
    panel->setObjectName(u"RangePanel"_s);
    mFrom = numberField("FromEdit", panel);
    mTo = numberField("ToEdit", panel);
    auto *grid = new QGridLayout(panel);
    grid->addWidget(label(u"c"_s, "FromLabel", panel), 0, 0);
    grid->addWidget(label(u"по"_s, "ToLabel", panel), 0, 1);
    grid->addWidget(mFrom, 1, 0);
    grid->addWidget(mTo, 1, 1);
    grid->setRowStretch(2, 1);
    mPanels->addWidget(panel);
    return panel;
}

// Boxes are appended in kindOptions order, so index i of the box list matches step.options[i] in
// completeStep. The column adds them in optionDisplayOrder instead, so for EnergyType the column
// shows 0, 2, 1, 3 while the list stays 0, 1, 2, 3.
QWidget *TNewParForm::makeOptionPanel(StepKind kind, const char *objectName) {
    auto *panel = new QWidget(mPanels);
    panel->setObjectName(QString::fromLatin1(objectName));
    const QList<StepOption> options = kindOptions(kind);
    QList<QCheckBox *> &boxes = boxesOf(kind);
    for (const StepOption &option : options) {
        auto *box = new QCheckBox(option.caption, panel);
        box->setObjectName(option.objectName);
        // Every toggle re-evaluates whether the completing button may be enabled.
        connect(box, &QCheckBox::toggled, this, &TNewParForm::updateCompleting);
        boxes.append(box);
    }
    auto *column = new QVBoxLayout(panel);
    for (int index : optionDisplayOrder(kind))
        column->addWidget(boxes.at(index));
    column->addStretch();
    mPanels->addWidget(panel);
    return panel;
}

QWidget *TNewParForm::makeGraphPanel() {
    auto *panel = new QWidget(mPanels);
    panel->setObjectName(u"GraphPanel"_s);
    mDateLabel = label(u"Дата графика нагрузки"_s, "DateLabel", panel);
    mDate = new QDateEdit(QDate(2003, 5, 14), panel);
    mDate->setObjectName(u"GraphDateEdit"_s);
    mDate->setDisplayFormat(u"dd.MM.yyyy"_s);
    mPeriodLabel = label(u"Номер периода усреднения"_s, "PeriodLabel", panel);
    mPeriod = numberField("PeriodEdit", panel);
    // The period accepts 0 to 1440 with at most four typed characters; the count starts at 1.
    setLimits(mPeriod, 0, 1440, 4);
    mCountLabel = label(u"Количество периодов"_s, "CountLabel", panel);
    mCount = numberField("CountEdit", panel);
    setLimits(mCount, 1, 1440, 4);
    mNotUse = new QCheckBox(u"Не использовать"_s, panel);
    mNotUse->setObjectName(u"NotUseCheckBox"_s);
    mNotUseLabel = label(u"настройку параметров"_s, "NotUseLabel", panel);
    // Checking Не использовать disables the date, period and count together.
    connect(mNotUse, &QCheckBox::toggled, this, &TNewParForm::updateGraphFields);

    auto *grid = new QGridLayout(panel);
    grid->addWidget(mDateLabel, 0, 0);
    grid->addWidget(mDate, 0, 1);
    grid->addWidget(mPeriodLabel, 1, 0);
    grid->addWidget(mPeriod, 1, 1);
    grid->addWidget(mCountLabel, 2, 0);
    grid->addWidget(mCount, 2, 1);
    auto *notUse = new QHBoxLayout;
    notUse->addWidget(mNotUse);
    notUse->addWidget(mNotUseLabel);
    notUse->addStretch();
    grid->addLayout(notUse, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
    mPanels->addWidget(panel);
    return panel;
}

// For NumberRange and GraphSettings this returns the direction boxes; updateCompleting ignores
// them there because kindOptions of those kinds is empty.
QList<QCheckBox *> &TNewParForm::boxesOf(StepKind kind) {
    switch (kind) {
    case StepKind::PowerKind:
        return mPowerBoxes;
    case StepKind::EnergyType:
        return mEnergyBoxes;
    default:
        return mDirectionBoxes;
    }
}

// The panel is reset from the step every time it is shown, so no input carries over between two
// steps of the same kind.
void TNewParForm::showStep() {
    const WizardStep &step = current();
    mNote->setText(step.note);
    mComplete->setText(step.button);
    switch (step.kind) {
    case StepKind::NumberRange: {
        // Limits are set before the values so that setValue is not clamped to the previous step's
        // range. The fields start at the full range, e.g. MIN 1 and MAX 12 give from 1 and to 12.
        setLimits(mFrom, step.min, step.max, step.digits);
        setLimits(mTo, step.min, step.max, step.digits);
        mFrom->setValue(step.min);
        mTo->setValue(step.max);
        mPanels->setCurrentWidget(mRangePanel);
        break;
    }
    case StepKind::GraphSettings:
        // setChecked(false) emits toggled only when the box was checked, so updateGraphFields is
        // also called explicitly below.
        mNotUse->setChecked(false);
        // When ENABLE is off the box stays unchecked and cannot be checked, so the settings are
        // always inserted.
        mNotUse->setEnabled(step.notUseOffered);
        mNotUseLabel->setEnabled(step.notUseOffered);
        updateGraphFields();
        mPanels->setCurrentWidget(mGraphPanel);
        break;
    case StepKind::EnergyDirection:
    case StepKind::PowerKind:
    case StepKind::EnergyType:
        // Clearing the boxes leaves the completing button disabled until the user checks one.
        for (QCheckBox *box : boxesOf(step.kind))
            box->setChecked(false);
        mPanels->setCurrentWidget(step.kind == StepKind::EnergyDirection ? mDirectionPanel
                                  : step.kind == StepKind::PowerKind     ? mPowerPanel
                                                                         : mEnergyPanel);
        break;
    }
    // This call is needed for range and graph steps, whose panels have no boxes to trigger it.
    updateCompleting();
}

// The button is enabled for any step without options, and for an option step only while at least
// one box of its kind is checked.
void TNewParForm::updateCompleting() {
    const WizardStep &step = current();
    const QList<QCheckBox *> &boxes = boxesOf(step.kind);
    const bool optionKind = !kindOptions(step.kind).isEmpty();
    const bool anyChecked =
        std::any_of(boxes.cbegin(), boxes.cend(), [](QCheckBox *box) { return box->isChecked(); });
    mComplete->setEnabled(!optionKind || anyChecked);
}

// The date depends only on Не использовать; period and count also need the step to offer them.
void TNewParForm::updateGraphFields() {
    const WizardStep &step = current();
    const bool used = !mNotUse->isChecked();
    mDateLabel->setEnabled(used);
    mDate->setEnabled(used);
    mPeriodLabel->setEnabled(used && step.periodOffered);
    mPeriod->setEnabled(used && step.periodOffered);
    mCountLabel->setEnabled(used && step.countOffered);
    mCount->setEnabled(used && step.countOffered);
}

void TNewParForm::completeStep() {
    const WizardStep &step = current();
    switch (step.kind) {
    // A from value greater than the to value adds no request, since rangeRequests counts upward
    // from from.
    case StepKind::NumberRange:
        // A range adds to what earlier steps built; it does not combine with it.
        mRequests += rangeRequests(step, mFrom->value(), mTo->value());
        break;
    case StepKind::GraphSettings:
        if (!mNotUse->isChecked()) {
            // Fields the step does not offer are passed as nullopt, so graphSettingsText leaves
            // out their part although the spin box still holds a value.
            const auto given = [](bool offered, QSpinBox *field) {
                return offered ? std::optional<int>(field->value()) : std::nullopt;
            };
            const QString settings = graphSettingsText(
                mDate->date(), given(step.periodOffered, mPeriod), step.periodDigits,
                given(step.countOffered, mCount), step.countDigits);
            // With Не использовать checked, the requests pass through unchanged.
            mRequests = insertSettings(mRequests, settings, step.position);
        }
        break;
    default: {
        QStringList codes;
        const QList<QCheckBox *> &boxes = boxesOf(step.kind);
        // Box i and option i share kindOptions order, so the codes come out in combination order
        // whatever the display order.
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            if (boxes.at(i)->isChecked())
                codes.append(step.options.at(i).code);
        }
        // Before any earlier step, each checked code starts its own request. After one, every
        // request is repeated once per code, e.g. two requests with P and Q checked give four.
        mRequests = optionRequests(mRequests, mEarlierStep, step, codes);
        break;
    }
    }
    // This is set after the first completed step of any kind, including a graph step skipped with
    // Не использовать.
    mEarlierStep = true;
    // After accepting, mIndex equals mSteps.size(), so current() and showStep must not run again.
    if (++mIndex == mSteps.size()) {
        accept();
        return;
    }
    showStep();
}

#pragma once

#include "wizardplan.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// The dialog "Дополнительные параметры": one window that walks through the steps of a wizard
// section, showing the panel of the current step's kind. The completing button (caption BTN)
// applies the step to the requests built so far and moves on; after the last step the dialog is
// accepted. "Отмена" and closing the window reject it, whatever steps were completed.
class TNewParForm : public QDialog {
    Q_OBJECT
public:
    // `steps` is not empty (a plan without a problem).
    explicit TNewParForm(QList<WizardStep> steps, QWidget *parent = nullptr);

    // The requests of an accepted walk, in order (possibly none: an empty number range).
    const QStringList &requests() const { return mRequests; }

private:
    QWidget *makeRangePanel();
    QWidget *makeOptionPanel(StepKind kind, const char *objectName);
    QWidget *makeGraphPanel();
    void showStep();
    void completeStep();
    void updateCompleting();
    void updateGraphFields();
    const WizardStep &current() const { return mSteps.at(mIndex); }
    QList<QCheckBox *> &boxesOf(StepKind kind);

    QList<WizardStep> mSteps;
    qsizetype mIndex = 0;
    bool mEarlierStep = false;
    QStringList mRequests;

    QLabel *mNote = nullptr;
    QStackedWidget *mPanels = nullptr;
    QPushButton *mComplete = nullptr;
    QWidget *mRangePanel = nullptr;
    QSpinBox *mFrom = nullptr;
    QSpinBox *mTo = nullptr;
    QWidget *mDirectionPanel = nullptr;
    QWidget *mPowerPanel = nullptr;
    QWidget *mEnergyPanel = nullptr;
    QList<QCheckBox *> mDirectionBoxes; // in combination order
    QList<QCheckBox *> mPowerBoxes;
    QList<QCheckBox *> mEnergyBoxes;
    QWidget *mGraphPanel = nullptr;
    QLabel *mDateLabel = nullptr;
    QDateEdit *mDate = nullptr;
    QLabel *mPeriodLabel = nullptr;
    QSpinBox *mPeriod = nullptr;
    QLabel *mCountLabel = nullptr;
    QSpinBox *mCount = nullptr;
    QCheckBox *mNotUse = nullptr;
    QLabel *mNotUseLabel = nullptr;
};

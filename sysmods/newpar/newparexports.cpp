// NewPar.so: the parameter address wizard the selective-read window runs for a row whose
// request names a wizard section of the meter-type description.
#include "common/moduleversion.h"
#include "sysmods/contract/sysmodexports.h"
#include "tnewparform.h"
#include "wizardplan.h"

#include <QApplication>
#include <QMessageBox>

VELKORA_MODULE_VERSION(VELKORA_VERSION)

namespace {

// A description that makes the wizard impossible is said so, instead of a silent cancel that
// leaves the user wondering why the row stays unchecked.
void showProblem(const QString &problem) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    wizardProblemMessage(problem), QMessageBox::Ok, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

} // namespace

SYSMOD_EXPORT qint32 SetNewParameter(const QString &descriptionPath, const QString &sectionName,
                                     QStringList &requests) {
    const WizardPlan plan = readWizardPlan(MeterDescription(descriptionPath), sectionName);
    if (!plan.problem.isEmpty()) {
        showProblem(plan.problem);
        return 0;
    }
    TNewParForm dialog(plan.steps, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    requests += dialog.requests();
    return -1;
}

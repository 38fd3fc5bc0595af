// The commands of the templates window that reach the collector or another window: "Считать",
// "Записать", "Отчет", "Графики", and closing the window over unsaved templates.
#include "dcu/t_dcuform.h"

#include "dcu/dcuhost.h"
#include "dcu/templates/dcumessages.h"
#include "dcu/templates/templatefields.h"

#include <algorithm>
#include <QCloseEvent>

void T_DCUForm::readCollector() {
    if (!mTemplates.isEmpty() &&
        !dcuhost::question(this, dcumessages::readReplacesList(mTemplates.size())))
        return;
    clearAll();
    bool started = false;
    if (dcuhost::readDevice(this, started) && !started)
        dcuhost::error(this, dcumessages::kReadRefused);
}

void T_DCUForm::writeBlock(const QStringList &lines) {
    // Without a ticked template a block carries nothing the collector could take.
    const QList<bool> ticked = checks();
    if (std::none_of(ticked.cbegin(), ticked.cend(), [](bool on) { return on; })) {
        dcuhost::error(this, dcumessages::kNothingTicked);
        return;
    }
    if (const std::optional<QString> why =
            templatefields::writeProblem(mTemplates, ticked, lines)) {
        dcuhost::error(this, *why);
        return;
    }
    dcuhost::autoProgDcu(this, lines);
}

void T_DCUForm::writePasswordBlock() {
    writeBlock(dcutemplates::passwordBlock(mTemplates, checks()));
}

void T_DCUForm::writeTemplateBlock() {
    writeBlock(dcutemplates::templateBlock(mTemplates, checks()));
}

void T_DCUForm::showReport() {
    const int index = currentIndex();
    if (index < 0 || index >= mTemplates.size() || mTemplates[index].MType.isEmpty())
        return;
    dcuhost::showReport(this, mTemplates[index].MType,
                        dcutemplates::linesOf(mTemplates[index].CList));
}

void T_DCUForm::showGraph() {
    const int index = currentIndex();
    if (index < 0 || index >= mTemplates.size() || mTemplates[index].MType.isEmpty())
        return;
    dcuhost::showGraph(this, mTemplates[index].MType, mTemplates[index].CList);
}

bool T_DCUForm::unsaved() const {
    return mTemplates != mSaved;
}

void T_DCUForm::closeEvent(QCloseEvent *event) {
    // Templates typed in or read from the collector and not yet in a file are not lost unasked.
    if (unsaved() && !dcuhost::question(this, dcumessages::kCloseUnsaved)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

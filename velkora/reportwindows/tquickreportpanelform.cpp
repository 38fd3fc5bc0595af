/*
 * Builds reports through ReportBuilder, acting as its ReportBuildHost, and passes the builder's
 * wait box, cancel checks and progress on to the program's hooks. Each built report goes to
 * openPreview, which makes a TPreviewForm, hands it the file chooser and opens it either as a
 * sub-window of the MDI area that MdiFill sizes or as a window of its own. setSeparateReport
 * stores the meter type and lines that a later showSeparateReport builds from. resetProgress sets
 * the maximum that every later setProgress scales against.
 */
#include "velkora/reportwindows/tquickreportpanelform.h"

#include "common/pathci.h"
#include "velkora/reportwindows/mdifill.h"
#include "velkora/reportwindows/reportmessages.h"
#include "velkora/reportwindows/treportpreview.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The progress bar counts in steps of this many bytes when the layout is larger than its range.
constexpr qint64 kProgressRange = 1'000'000;
} // namespace

TQuickReportPanelForm::TQuickReportPanelForm(QString homeFolder, ModuleTable &modules,
                                             QMdiArea *area, ReportPanelHooks hooks,
                                             QWidget *parent)
    : QWidget(parent), mHome(std::move(homeFolder)), mModules(modules), mArea(area),
      mHooks(std::move(hooks)), mClock([] { return QDateTime::currentDateTime(); }) {
    setObjectName(u"QuickReportPanelForm"_s);
    // mFill exists only when an area is given; openPreview uses it only inside its `mArea` branch.
    if (area)
        mFill = new MdiFill(*area);
    hide();
}

TPreviewForm *TQuickReportPanelForm::showReport(const QString &meterType,
                                                const QStringList &answerLines,
                                                const QString &layoutName) {
    ReportBuildResult result =
        ReportBuilder(mHome, mModules, *this, mClock).build(meterType, answerLines, layoutName);
    // A cancelled build returns null without a message; any other error shows its message first.
    if (const auto *error = std::get_if<ReportBuildError>(&result)) {
        if (error->code != ReportBuildError::Code::Cancelled)
            reportmessages::error(parentWidget(), error->message());
        return nullptr;
    }
    return openPreview(std::get<BuiltReport>(std::move(result)));
}

void TQuickReportPanelForm::setSeparateReport(const QString &meterType,
                                              const QStringList &answerLines) {
    mSeparateType = meterType;
    mSeparateLines = answerLines;
}

TPreviewForm *TQuickReportPanelForm::showSeparateReport() {
    return showReport(mSeparateType, mSeparateLines);
}

TPreviewForm *TQuickReportPanelForm::loadReport(const QString &meterType) {
    TPreviewForm *form =
        openPreview(ReportBuilder(mHome, mModules, *this, mClock).emptyReport(meterType));
    // If the user cancels the open dialog or the file fails to load, the empty report's window is
    // closed and the caller gets null.
    if (form && form->loadSavedReport())
        return form;
    if (form) {
        // Inside an MDI area the form's parent is its sub-window, and closing that sub-window
        // deletes it because of WA_DeleteOnClose.
        auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        window ? window->close() : form->close();
    }
    return nullptr;
}

TPreviewForm *TQuickReportPanelForm::openPreview(BuiltReport built) {
    auto *form = new TPreviewForm(saveFolder());
    if (mChooser)
        form->setFileChooser(mChooser);
    // A report the form cannot prepare (no pages) is never shown: the form is deleted here and the
    // result is null.
    if (!form->showReport(std::move(built.report))) {
        delete form;
        return nullptr;
    }
    if (mArea) {
        QMdiSubWindow *window = mArea->addSubWindow(form);
        // Closing the sub-window deletes the form, which frees the report it owns.
        window->setAttribute(Qt::WA_DeleteOnClose);
        mFill->fill(window);
        window->show();
    } else {
        form->resize(900, 1000);
        form->show();
    }
    // Focus goes to the preview so that its keys work at once.
    form->preview()->setFocus();
    return form;
}

QString TQuickReportPanelForm::saveFolder() const {
    return pathci::resolve(mHome, u"Save"_s);
}

void TQuickReportPanelForm::showWaitBox(const QString &message, bool cancelEnabled) {
    if (mHooks.showWaitBox)
        mHooks.showWaitBox(message, cancelEnabled);
}

void TQuickReportPanelForm::hideWaitBox() {
    if (mHooks.hideWaitBox)
        mHooks.hideWaitBox();
}

bool TQuickReportPanelForm::cancelRequested() const {
    // Without a cancel flag nothing is ever cancelled.
    return mHooks.cancelRequest && *mHooks.cancelRequest;
}

void TQuickReportPanelForm::clearCancelRequest() {
    if (mHooks.cancelRequest)
        *mHooks.cancelRequest = false;
}

void TQuickReportPanelForm::resetProgress(qint64 maximum) {
    // A negative maximum counts as zero, which hides the bar.
    mProgressMaximum = std::max<qint64>(maximum, 0);
    if (!mHooks.progressBar)
        return;
    // The range is capped at kProgressRange: for a 5,000,000-byte layout the bar counts 0 to
    // 1,000,000.
    mHooks.progressBar->setRange(0, int(std::min(mProgressMaximum, kProgressRange)));
    mHooks.progressBar->setValue(0);
    // The bar is seen while a layout is read.
    mHooks.progressBar->setVisible(mProgressMaximum > 0);
}

void TQuickReportPanelForm::setProgress(qint64 position) {
    // A zero maximum returns here, so the division below never divides by zero.
    if (!mHooks.progressBar || mProgressMaximum <= 0)
        return;
    const qint64 range = std::min(mProgressMaximum, kProgressRange);
    // Positions are clamped to the maximum and then scaled: 2,500,000 of 5,000,000 bytes with a
    // range of 1,000,000 sets the bar to 500,000.
    mHooks.progressBar->setValue(
        int(std::min(position, mProgressMaximum) * range / mProgressMaximum));
}

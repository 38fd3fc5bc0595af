// The main window's commands on the data buffer (save, load), the selective read's meter type
// and window, and where the answers of a selective or quick read are shown.
#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "common/pathci.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/selection/resultsview.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/reportwindows/tquickreportpanelform.h"
#include "velkora/selection/tparamlistform.h"
#include "velkora/selection/tsomeform.h"
#include "velkora/shell/shellmessages.h"
#include "velkora/shell/tconfigform.h"
#include "velkora/shell/tmainform.h"

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>

// Builds the buffer file dialog as Qt's own widget dialog, not the platform one. It opens in the
// home folder's Save directory, found by pathci::resolve, and appends .buf to a name typed without
// a suffix. The dialog's own overwrite confirmation is off because saveBuffer asks that question
// itself.
QString TMainForm::askBufferFile(bool saving) {
    QFileDialog dialog(this);
    dialog.setObjectName(saving ? QStringLiteral("SaveBufferDialog")
                                : QStringLiteral("LoadBufferDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDirectory(pathci::resolve(mSetup.home, QStringLiteral("Save")));
    dialog.setDefaultSuffix(QStringLiteral("buf"));
    dialog.setNameFilter(QStringLiteral("Данные буфера (*.buf)"));
    // When saving, the buffer proposes a file name built from the home folder, the suffix and
    // today's date.
    if (saving)
        dialog.selectFile(
            mBuffer.suggestedFileName(mSetup.home, QStringLiteral("buf"), QDate::currentDate()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TMainForm::saveBuffer() {
    QString path;
    // The dialog reopens until the user picks a file that does not exist or agrees to overwrite
    // it. A "no" brings the dialog back instead of ending the command. A closed dialog gives an
    // empty path, which ends the command without saving.
    for (;;) {
        path = askBufferFile(true);
        if (path.isEmpty())
            return;
        if (!QFileInfo::exists(path) ||
            shellmessages::question(this, QStringLiteral("Файл уже существует!\r\n") + path +
                                              QStringLiteral("\r\nПереписать?")))
            break;
    }
    if (!mBuffer.save(path))
        shellmessages::error(this, QStringLiteral("Невозможно записать файл!\r\n") + path);
}

void TMainForm::loadBuffer() {
    // Loading over unsaved buffer data needs the user's consent; an unmodified buffer is replaced
    // without a question.
    if (mBuffer.modified &&
        !shellmessages::question(this, exchangemessages::bufferReplaceQuestion()))
        return;
    const QString path = askBufferFile(false);
    if (path.isEmpty())
        return;
    const BufferLoad loaded = mBuffer.load(path);
    // A failed load is shown as an error. A load that succeeded but skipped malformed lines is
    // shown only as information. Both use the message the load result builds for the path.
    if (!loaded.ok())
        shellmessages::error(this, loaded.message(path));
    else if (loaded.malformedLines > 0)
        shellmessages::information(this, loaded.message(path));
}

// `type` is preset to the buffer's meter type only when isPlain accepts it; otherwise it keeps the
// caller's value. The result is identExecute's, and selectParameters stops when it is false.
bool TMainForm::chooseMeterType(const QString &mask, QString &type) {
    // The type just read is offered first.
    if (metertypename::isPlain(mBuffer.meterType))
        type = mBuffer.meterType;
    return mSystem->identExecute(QStringLiteral("Тип счетчика"),
                                 QStringLiteral("Выберите тип счетчика"), mask, 2, type);
}

void TMainForm::selectParameters() {
    QString type;
    if (!chooseMeterType(MeterDescription::folder(mSetup.home) + QStringLiteral("/*.ini"), type))
        return;
    // Only a meter type whose description has a SOMEPARAM section can open a parameter-selection
    // window.
    if (!MeterDescription::ofType(mSetup.home, type).hasSection(u"SOMEPARAM")) {
        shellmessages::error(this, shellmessages::missingDataError());
        return;
    }
    // When the configuration form is gone, the QPointer is null and the close-previous rule stays
    // off.
    closePrevious(mConfig && mConfig->options().closeWindows, "TSomeForm");
    // resultsMeterType falls back to this type when the session's signed-on type is not plain.
    mSelectionType = type;
    auto *form = new TSomeForm(mSetup.home, type, TSomeForm::newParWizard(*mSystem));
    // The form only requests reads; the exchange windows carry out the selective and quick reads.
    connect(form, &TSomeForm::readRequested, mExchange.get(), &ExchangeWindows::readSelection);
    connect(form, &TSomeForm::quickReadRequested, mExchange.get(),
            &ExchangeWindows::quickReadSelection);
    addChildWindow(form);
}

void TMainForm::showReadResults(const QStringList &answers, const QString &configuration,
                                const QStringList &failures) {
    // Without the configuration form, default options decide how results are shown.
    const ProgramOptions options = mConfig ? mConfig->options() : ProgramOptions();
    const auto ask = [this](const QString &question) {
        return shellmessages::question(this, question);
    };
    const QString meterType = resultsMeterType();
    // chooseResultsView may ask the user through `ask`, depending on yesRep and askRep. None shows
    // nothing.
    switch (chooseResultsView(mSetup.home, configuration, options.yesRep, options.askRep, ask)) {
    case ResultsView::None:
        return;
    case ResultsView::Report:
        // Earlier report previews are closed first, as closeRep says, and then the panel builds
        // the report.
        closePrevious(options.closeRep, "TPreviewForm");
        mReportPanel->showReport(meterType, answers, configuration);
        return;
    case ResultsView::List:
        break;
    }
    // The list window is placed in the area before fill runs. fill also receives the progress bar.
    closePrevious(options.closeWindows, "TParamListForm");
    auto *list = new TParamListForm(mSetup.home, meterType, configuration);
    addChildWindow(list);
    list->fill(answers, failures, mProgress);
}

void TMainForm::showAnswerText(const QString &text) {
    // A raw answer gets a list window with no configuration and no close-previous rule, so earlier
    // lists stay open.
    auto *list = new TParamListForm(mSetup.home, resultsMeterType(), QString());
    addChildWindow(list);
    list->showText(text);
}

QString TMainForm::resultsMeterType() const {
    // The type the meter signed on with, else the type of the selection window.
    const QString signedOn = mSession->state().signOnType;
    return metertypename::isPlain(signedOn) ? signedOn : mSelectionType;
}

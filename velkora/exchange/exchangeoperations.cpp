// The operations the main window starts: full, selective and quick read, programming, and the
// steps they share.
#include "common/cp1251.h"
#include "velkora/exchange/exchangedriver.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangemessages.h"
#include "velkora/exchange/exchangesources.h"
#include "velkora/exchange/mainexchange.h"
#include "velkora/exchange/portcontrol.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/core/layouts/loader/systemmodules.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

using Operation = ExchangeState::Operation;

namespace {

// The active child window of the main window as a source of the kind `Source`, or null.
template <typename Source> Source *activeSource(QMdiArea *area) {
    // Null when there is no area, no active child window, or a widget not of the kind `Source`.
    QMdiSubWindow *active = area ? area->activeSubWindow() : nullptr;
    return active ? dynamic_cast<Source *>(active->widget()) : nullptr;
}

// The quick-read frame of one request: a sign-on with the identifier followed at once by a read
// command, which the meter answers outside a programming session.
QString quickReadFrame(const QByteArray &identifier, const QString &request) {
    // The identifier goes between "/?" and "!", then the request follows fixed control bytes and
    // ends with '\x03'.
    return QStringLiteral("/?") + cp1251::decode(identifier) + QStringLiteral("!\x01R1\x02") +
           request + QLatin1Char('\x03');
}

} // namespace

bool MainExchange::askIdentifier(QByteArray &identifier) {
    // Cleared first, so with the identifier dialog off an empty identifier is sent.
    identifier.clear();
    if (!mHost.exchangeOptions().identDialog)
        return true;
    QString answer;
    // False only when the user cancels; callers then return before any exchange begins.
    if (!mHost.systemModules().identExecute(QStringLiteral("Идентификатор счетчика"),
                                            QStringLiteral("Ввод идентификатора"), QString(), 1,
                                            answer))
        return false;
    identifier = cp1251::encodeOrReplace(answer);
    return true;
}

void MainExchange::beginExchange(const QString &action) {
    // The control window opens, the counters are zeroed, and the monitor is shown if the option is
    // on or it is already visible. Its text is cleared last, so it holds only this exchange.
    openControlWindow(action, exchangemessages::kStatusExchange);
    mState.received = 0;
    mState.transmitted = 0;
    if (mHost.exchangeOptions().monitor || mMonitor->isVisible())
        showMonitor();
    mMonitor->clearText();
}

void MainExchange::showMonitor() {
    QAction *item = mHost.monitorMenuItem();
    // With no menu item, or one already checked, the panel is shown directly; otherwise only the
    // item is checked, which leaves the showing to whatever follows its `toggled` signal.
    if (!item || item->isChecked())
        mMonitor->show();
    else
        item->setChecked(true);
}

bool MainExchange::changeSpeed() const {
    // True unless a port control exists and keeps only the start speed.
    return !(mPort && mPort->onlyStartSpeed());
}

void MainExchange::startFailure(const QString &message) {
    // The status is set before the modal box; the control window closes once the box is dismissed.
    if (mControl)
        mControl->setStatus(exchangemessages::kStatusSendError);
    mHost.errorBox(message);
    closeControlWindow();
}

void MainExchange::setMonitorChosen(bool on) {
    // The panel and its status-bar icon are kept visible together.
    mMonitor->setVisible(on);
    if (QLabel *icon = mHost.monitorIcon())
        icon->setVisible(on);
}

void MainExchange::readMeter() {
    mState.operation = Operation::FullRead;
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    beginExchange(exchangemessages::kActionFullRead);
    // Cleared before the send, so no meter type from an earlier read remains.
    mHost.dataBuffer().meterType.clear();
    if (!mDriver->sendAutoDataReadOut(identifier, changeSpeed()))
        startFailure(exchangemessages::sendFailed());
}

std::optional<QStringList> MainExchange::activeSelection() {
    // When the active child window is not a selective-read window, the command's flag is cleared
    // and no read happens. An empty selection still comes back; the callers check its size.
    const SelectionSource *source = activeSource<SelectionSource>(mHost.clientArea());
    if (!source) {
        mHost.setSelectionActive(false);
        return std::nullopt;
    }
    return source->selectedParameters();
}

void MainExchange::readSelection() {
    if (const std::optional<QStringList> selection = activeSelection())
        selectiveRead(*selection);
}

void MainExchange::selectiveRead(QStringList selection) {
    // The configuration name plus at least one request: ["Cfg", "A"] passes, while ["Cfg"] or an
    // empty list shows the error.
    if (selection.size() < 2) {
        mHost.errorBox(exchangemessages::noDataToRead());
        return;
    }
    // Only the requests remain for the driver; the name stays in the state.
    mState.selectionName = selection.takeFirst();
    mState.operation = Operation::SelectiveRead;
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    beginExchange(exchangemessages::kActionSelectiveRead);
    if (!mDriver->sendAutoReadSomeData(selection, identifier, QByteArray()))
        startFailure(exchangemessages::sendFailed());
}

void MainExchange::quickReadSelection() {
    if (const std::optional<QStringList> selection = activeSelection())
        quickRead(*selection);
}

void MainExchange::quickRead(QStringList selection) {
    if (selection.size() <= 1) {
        mHost.errorBox(exchangemessages::emptyQuickRead());
        return;
    }
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    // Element 0, the configuration name, stays: ["Cfg", "A", "B"] becomes ["Cfg", frame(A),
    // frame(B)].
    for (qsizetype i = 1; i < selection.size(); ++i)
        selection[i] = quickReadFrame(identifier, selection[i]);
    beginExchange(exchangemessages::kActionQuickRead);
    mState.quickResult.clear();
    // The failed requests shown with the results are this read's: a quick read has none.
    mState.failures.clear();
    mState.quickList = selection;
    // Index 0 is the name; each step increments first, so the first step sends element 1. Sending
    // starts from the posted event, not here.
    mState.quickIndex = 0;
    mState.operation = Operation::QuickRead;
    post(kQuickSomeReadEvent);
}

void MainExchange::quickReadStep() {
    // Ignored unless a quick read is running.
    if (mState.operation != Operation::QuickRead)
        return;
    ++mState.quickIndex;
    // With a list of 3, the index becomes 1 and 2 on the steps that send, and 3 on the step that
    // finishes.
    if (mState.quickIndex < mState.quickList.size()) {
        const QByteArray frame = cp1251::encodeOrReplace(mState.quickList[mState.quickIndex]);
        if (!mDriver->sendCommand(frame, true)) {
            // Nothing more arrives for this read: it ends here.
            mState.operation = Operation::None;
            startFailure(exchangemessages::sendFailed());
            Q_EMIT exchangeEnded();
        }
        return;
    }
    // The result is the list from element 1 on; element 0 goes to the results view as the
    // configuration name.
    mState.quickResult = mState.quickList.mid(1);
    if (mControl) {
        mControl->setStatus(exchangemessages::kStatusDone);
        mControl->setReceived(mState.received);
        closeControlWindow();
    }
    // The read is over: a later raw answer (a plug-in's command) is not one of its frames.
    mState.operation = Operation::None;
    if (mViews.showResults)
        mViews.showResults(mState.quickResult, mState.quickList.value(0), mState.failures);
    Q_EMIT exchangeEnded();
}

void MainExchange::writeMeter() {
    ProgramSource *source = activeSource<ProgramSource>(mHost.clientArea());
    // When the active child window is not a programming window, the write command's flag is
    // cleared.
    if (!source) {
        mHost.setWriteReady(false);
        return;
    }
    QStringList lines;
    if (source->gatherRequests(lines))
        program(lines);
}

void MainExchange::program(const QStringList &requests) {
    const ExchangeOptions options = mHost.exchangeOptions();
    QString password = options.password;
    // The stored password is the default; with the dialog on, the user may change it, and
    // cancelling stops before the identifier is asked.
    if (options.passwordDialog) {
        QInputDialog box(mHost.frame());
        box.setObjectName(QStringLiteral("PasswordInputBox"));
        box.setWindowTitle(QStringLiteral("Ввод пароля"));
        box.setLabelText(QStringLiteral("Пароль"));
        box.setTextValue(password);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Отмена"));
        if (mRunDialog(box) != QDialog::Accepted)
            return;
        password = box.textValue();
    }
    QByteArray identifier;
    if (!askIdentifier(identifier))
        return;
    beginExchange(exchangemessages::kActionProgramming);
    // Set before the send, while the operation becomes Programming only when the driver accepted
    // the send; a refusal ends with the write-failure message.
    mState.writeCount = int(requests.size());
    if (mDriver->sendAutoProgramming(requests, identifier, cp1251::encodeOrReplace(password), true,
                                     changeSpeed()))
        mState.operation = Operation::Programming;
    else
        startFailure(exchangemessages::writeFailed());
}

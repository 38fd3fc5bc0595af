// The host callbacks a plug-in calls (the program's Int_… exports): exchanges for the plug-in
// through the exchange session and its windows, the data buffer, the report panel and the
// progress bar. An exchange is never started while another runs.
#include "common/description/answerlines.h"
#include "common/description/meterdescription.h"
#include "common/pathci.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/exchange/exchangewindows.h"
#include "velkora/plugins/pluginhost.h"
#include "velkora/plugins/pluginmessages.h"
#include "velkora/plugins/tpluginsmodule.h"
#include "velkora/reportwindows/tquickreportpanelform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QProgressBar>

// Installs the host's two receivers on the exchange windows; without exchange windows nothing is
// installed. Each receiver resolves its target when a result arrives, so a plug-in unloaded since
// the exchange began is simply skipped.
void PluginHost::receiveExchangeResults() {
    if (!mFrame.exchange)
        return;
    ExchangeWindows::PluginReceivers receivers;
    receivers.modemAnswer = [this](const QByteArray &answer) {
        // Only an index inside mPlugins reaches a plug-in; a negative or out-of-range
        // mModemReceiver drops the answer.
        if (mModemReceiver >= 0 && mModemReceiver < int(mPlugins.size()))
            mPlugins[std::size_t(mModemReceiver)]->modemAnswerData(answer);
    };
    receivers.dataBuffer = [this](const QByteArray &data, const QStringList &failures) {
        // The plug-in that started the exchange, if it is still loaded.
        TPluginsModule *caller = pluginOf(mCaller);
        if (!caller)
            return;
        // SetDataBuffer is looked up at delivery time; a caller without that export gets nothing
        // and no error is shown.
        if (const auto receive = reinterpret_cast<TSetDataBuffer>(caller->entry("SetDataBuffer")))
            receive(data, failures);
    };
    mFrame.exchange->setPluginReceivers(std::move(receivers));
}

// Every call that starts an exchange checks this before it sets mCaller. That way a refused
// request cannot redirect the results of the exchange still running to another plug-in.
bool PluginHost::refuseWhileBusy() const {
    return !mFrame.exchange || mFrame.exchange->session().isBusy();
}

// Unlike the other exchange calls, a refusal here has no return value and is reported to the user
// through error().
void PluginHost::autoProgDcu(void *module, const QStringList &data) {
    if (refuseWhileBusy()) {
        error(pluginmessages::kBusy);
        return;
    }
    // Recorded before the collector starts, so the data-buffer receiver can route the finished
    // results back to this module.
    mCaller = module;
    mFrame.exchange->session().programCollector(data, pluginmessages::kTransferFailed);
}

// Returns false with no exchange windows or while the buffer is unfilled, leaving `list`
// untouched. A null `list` is pointed at the program's own buffer.lines, so later changes to the
// buffer show through it. A non-null one receives a copy.
bool PluginHost::loadBuffer(void *, QStringList *&list) {
    if (!mFrame.exchange)
        return false;
    DataBuffer &buffer = mFrame.exchange->session().buffer();
    if (!buffer.filled)
        return false;
    if (!list)
        list = &buffer.lines;
    else
        *list = buffer.lines;
    return true;
}

bool PluginHost::readDevice(void *module, bool askId) {
    if (refuseWhileBusy())
        return false;
    mCaller = module;
    // Cancelling the identifier is the user's choice, not a failure of the command.
    mFrame.exchange->session().pluginReadMeter(askId);
    return true;
}

// The wait box is hidden on both the failure path and the success path, so it never stays up. For
// example, meterType "testtype" resolves "Config/testtype.rep" under the home folder. A missing
// layout or a missing report panel is reported with that resolved path.
void PluginHost::showReport(void *, const QString &meterType, const QStringList &lines) {
    if (mFrame.reportCancel)
        *mFrame.reportCancel = false;
    if (mFrame.showWaitBox)
        mFrame.showWaitBox(pluginmessages::kReportWait, false);
    const QString layout = pathci::resolve(mFrame.home, QStringLiteral("Config/") + meterType +
                                                            QStringLiteral(".rep"));
    TQuickReportPanelForm *panel = mFrame.reportPanel ? mFrame.reportPanel() : nullptr;
    if (!QFileInfo::exists(layout) || !panel) {
        if (mFrame.hideWaitBox)
            mFrame.hideWaitBox();
        error(pluginmessages::layoutMissing(layout));
        return;
    }
    panel->setSeparateReport(meterType, lines);
    if (mFrame.hideWaitBox)
        mFrame.hideWaitBox();
    // WM_USER: the main window shows the separate report.
    if (mFrame.frame)
        QCoreApplication::postEvent(mFrame.frame, new QEvent(QEvent::User));
}

bool PluginHost::readSome(void *module, const QStringList &requests, const QByteArray &address,
                          const QByteArray &password) {
    if (refuseWhileBusy())
        return false;
    mCaller = module;
    // The session's own result is passed through; a refusal while busy gives false before mCaller
    // changes.
    return mFrame.exchange->session().pluginReadSome(requests, address, password);
}

bool PluginHost::sendCommand(void *module, const QByteArray &command, bool addCheck) {
    if (refuseWhileBusy())
        return false;
    mCaller = module;
    return mFrame.exchange->session().pluginCommand(command, addCheck);
}

// The range is set before the value because QProgressBar ignores a value outside its current
// range. The step is kept for stepProgress.
void PluginHost::setProgress(int min, int max, int step, int position) {
    QProgressBar *bar = mFrame.progressBar;
    if (!bar)
        return;
    bar->setRange(min, max);
    mProgressStep = step;
    bar->setValue(position);
    bar->show();
}

// With hide set the bar is only hidden and keeps its value. Otherwise the step is added and capped
// at the maximum: from 3 with step 2 it moves to 5, and from 9 with step 2 to 10. repaint() draws
// it at once instead of waiting for the event loop.
void PluginHost::stepProgress(bool hide) {
    QProgressBar *bar = mFrame.progressBar;
    if (!bar)
        return;
    if (hide) {
        bar->hide();
        return;
    }
    bar->setValue(std::min(bar->maximum(), bar->value() + mProgressStep));
    bar->repaint();
}

// -3 is returned when there are no exchange windows; otherwise the driver's result is passed back
// unchanged.
int PluginHost::sendModemCommand(const QByteArray &command, quint8 mode, qint32 value) {
    return mFrame.exchange
               ? mFrame.exchange->session().driver().sendModemCommand(command, mode, value)
               : -3;
}

quint8 PluginHost::modemMode(bool on) {
    return mFrame.exchange ? mFrame.exchange->session().driver().setModemMode(on ? 1 : 0) : 0;
}

// Default options apply when no options hook is set; while selectBase is on the name is empty.
QString PluginHost::databaseName() const {
    const ProgramOptions options = mFrame.options ? mFrame.options() : ProgramOptions();
    return options.selectBase ? QString() : options.baseName;
}

// meterType is copied before the filled check, so the caller sees it even when false comes back.
// deviceId is only written on success. Example: lines SNUMB(1) and IDPAS(4711) with IDEN=IDPAS in
// the type's DATA section give "4711". If the IDEN address is absent from the answers, deviceId is
// empty but the result is still true.
bool PluginHost::typeIdent(QString &meterType, QString &deviceId) const {
    if (!mFrame.exchange)
        return false;
    const DataBuffer &buffer = mFrame.exchange->session().buffer();
    meterType = buffer.meterType;
    if (!buffer.filled || buffer.lines.isEmpty())
        return false;
    const AnswerLines answers = parseAnswerLines(buffer.lines);
    const QString iden =
        MeterDescription::ofType(mFrame.home, meterType).text(u"DATA", u"IDEN").trimmed();
    if (iden.isEmpty())
        return false;
    const qsizetype at = answers.addresses.indexOf(iden);
    deviceId = at < 0 ? QString() : answers.values.value(at);
    return true;
}

/*
 * MainExchange turns the meter link driver's host events into changes of the shared ExchangeState,
 * the host's data buffer, the control window and the monitor panel. hostEvent dispatches on the
 * event code. Multi-step work (the information session, quick reads) moves forward through custom
 * events posted to the main frame and caught in eventFilter, so each step runs later from the
 * event loop. The constructor puts the monitor beside the old central widget in a splitter. Most
 * ways an exchange ends close the control window and emit exchangeEnded.
 */
#include "velkora/exchange/mainexchange.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "velkora/exchange/exchangedriver.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangemessages.h"
#include "velkora/exchange/portcontrol.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/exchange/tprogrepform.h"
#include "velkora/core/layouts/loader/systemmodules.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QSerialPortInfo>
#include <QSplitter>

using Operation = ExchangeState::Operation;

// mRunDialog defaults to the dialog's own modal exec.
MainExchange::MainExchange(ExchangeHost &host, std::unique_ptr<ExchangeDriver> driver,
                           QObject *parent)
    : QObject(parent), mHost(host), mDriver(std::move(driver)), mMonitor(new TMonitorPanel),
      mRunDialog([](QDialog &dialog) { return dialog.exec(); }) {
    QMainWindow *frame = mHost.frame();
    auto *splitter = new QSplitter(Qt::Horizontal, frame);
    splitter->setObjectName(QStringLiteral("ClientSplitter"));
    splitter->setChildrenCollapsible(false);
    // Taking the central widget keeps it alive once the splitter replaces it. With none, the
    // splitter holds only the monitor.
    if (QWidget *central = frame->takeCentralWidget())
        splitter->addWidget(central);
    splitter->addWidget(mMonitor);
    // Extra width goes to the left widget, so the monitor keeps its width when the frame resizes.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // handle(count-1) is the handle to the left of the last widget, the monitor.
    splitter->handle(splitter->count() - 1)->setObjectName(QStringLiteral("MonitorSplitter"));
    frame->setCentralWidget(splitter);

    // The frame filter catches the posted session events. The icon filter shows the monitor when
    // the icon is clicked.
    frame->installEventFilter(this);
    if (QLabel *icon = mHost.monitorIcon())
        icon->installEventFilter(this);
    if (QAction *item = mHost.monitorMenuItem())
        connect(item, &QAction::toggled, this, &MainExchange::setMonitorChosen);
    connect(mMonitor, &TMonitorPanel::saveRequested, this, &MainExchange::saveMonitor);
    connect(mMonitor, &TMonitorPanel::detailRequested, this, &MainExchange::showMonitorDetail);
}

MainExchange::~MainExchange() {
    closeControlWindow();
}

TControlForm *MainExchange::controlForm() const {
    return mControl;
}

TPortConfigForm *MainExchange::portConfigForm() const {
    // Null until createPortConfig has run.
    return mPort ? mPort->form() : nullptr;
}

QStringList MainExchange::systemPorts() {
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}

void MainExchange::createPortConfig(const QStringList &ports) {
    mPort = std::make_unique<PortControl>(mHost, *mDriver, mState, ports);
    mPort->start();
}

void MainExchange::showPortConfig() {
    if (mPort)
        mRunDialog(*mPort->form());
}

void MainExchange::hostEvent(int code, int value, QByteArray &text, const QStringList *first,
                             const QStringList *second) {
    switch (code) {
    case EvFrameSent:
        return lineTraffic(text, true);
    case EvModemAnswer:
        // Modem answers go only to a plug-in's receiver and never reach the monitor.
        if (mPlugin.modemAnswer)
            mPlugin.modemAnswer(text);
        return;
    case EvChunkReceived:
        return lineTraffic(text, false);
    case EvCollectorDone:
        return collectorDone();
    case EvSignOnAnswer:
        return signOnAnswer(text);
    case EvPasswordRequest:
        // Outside an information session a password request needs nothing here.
        if (mState.operation == Operation::Information)
            post(kInfoSessionEvent);
        return;
    case EvPortOpened:
        if (mPort)
            value == 0 ? mPort->portReady() : mPort->portFailure(value);
        return;
    case EvSpeed:
        return speedChanged(value);
    case EvRawAnswer:
        return rawAnswer(text);
    case EvFinished:
        return finished(text, first, second);
    case EvReceiveError:
        clearBufferFlags();
        mState.fromPlugin = false;
        return failed(exchangemessages::kStatusReceiveError, exchangemessages::receiveError(value));
    case EvNoAnswer:
        mState.fromPlugin = false;
        failed(exchangemessages::kStatusTimeout, exchangemessages::noAnswer());
        return clearBufferFlags();
    case EvProtocolError: {
        // A meter error in an open session leaves the session open: the information session
        // ends it here.
        const bool sessionOpen = mState.operation == Operation::Information;
        clearBufferFlags();
        mState.fromPlugin = false;
        failed(exchangemessages::kStatusProtocolError, exchangemessages::protocolError(value));
        if (sessionOpen)
            mDriver->closeSession();
        return;
    }
    default:
        // 150, 160 and 200 need nothing: for 200 the text goes back unchanged and the driver
        // answers the meter's password request with the operand it sent.
        return;
    }
}

void MainExchange::clearBufferFlags() {
    DataBufferRef buffer = mHost.dataBuffer();
    buffer.filled = false;
    buffer.modified = false;
}

void MainExchange::lineTraffic(const QByteArray &text, bool sent) {
    clearBufferFlags();
    // Byte counters accumulate over the exchange. For example, frames of 5 and 3 bytes make
    // transmitted 8.
    qint64 &count = sent ? mState.transmitted : mState.received;
    count += text.size();
    if (mControl)
        sent ? mControl->setTransmitted(count) : mControl->setReceived(count);
    // Counters are always updated, but monitor text appears only while the "&Монитор" item exists
    // and is checked.
    if (QAction *item = mHost.monitorMenuItem(); !item || !item->isChecked())
        return;
    if (sent)
        mMonitor->transmit(text);
    else
        mMonitor->receive(text);
}

void MainExchange::collectorDone() {
    clearBufferFlags();
    mState.fromPlugin = false;
    if (mControl) {
        mControl->setNormalStyle();
        mControl->setStatus(exchangemessages::kStatusProgrammed);
    }
    mHost.informationBox(exchangemessages::collectorProgrammed());
    closeControlWindow();
    Q_EMIT exchangeEnded();
}

void MainExchange::signOnAnswer(const QByteArray &text) {
    // The sign-on answer names the meter type. An information session keeps it for the description
    // lookup, a full read puts it in the data buffer, and other operations ignore it.
    if (mState.operation == Operation::Information)
        mState.infoMeterType = cp1251::decode(text);
    else if (mState.operation == Operation::FullRead)
        mHost.dataBuffer().meterType = cp1251::decode(text);
    clearBufferFlags();
}

void MainExchange::speedChanged(int index) {
    if (mControl && mPort)
        mControl->setWorkSpeed(mPort->speedText(index));
    clearBufferFlags();
}

void MainExchange::rawAnswer(const QByteArray &text) {
    DataBufferRef buffer = mHost.dataBuffer();
    buffer.filled = true;
    buffer.modified = true;
    if (mState.operation == Operation::QuickRead) {
        // Index 0 is never written. An answer with its index out of range is dropped, but the next
        // step is still posted.
        if (mState.quickIndex > 0 && mState.quickIndex < mState.quickList.size())
            mState.quickList[mState.quickIndex] = cp1251::decode(text);
        post(kQuickSomeReadEvent);
        return;
    }
    // Outside a quick read a raw answer ends the exchange.
    closeControlWindow();
    if (mViews.showAnswerText)
        mViews.showAnswerText(cp1251::decode(text));
    Q_EMIT exchangeEnded();
}

void MainExchange::finished(const QByteArray &text, const QStringList *first,
                            const QStringList *second) {
    DataBufferRef buffer = mHost.dataBuffer();
    buffer.filled = true;
    buffer.modified = true;
    mState.failures.clear();
    buffer.lines.clear();
    if (mState.operation == Operation::Information) {
        // An empty answer (the meter sent no data set) shows as "нет данных".
        if (mState.infoIndex >= 0 && mState.infoIndex < mState.infoList.size())
            mState.infoList[mState.infoIndex] =
                first && !first->isEmpty() ? first->front() : QStringLiteral("$$$");
        post(kInfoStartReadEvent);
        return;
    }
    QByteArray data = text;
    // The copy given to the plug-in receiver has its NUL bytes turned into 0x13; text itself is
    // left unchanged.
    data.replace('\0', '\x13');
    if (mControl) {
        mControl->setStatus(exchangemessages::kStatusDone);
        mControl->setNormalStyle();
        mControl->setReceived(mState.received);
    }
    showWaitBox(exchangemessages::kWaitPlease, false);
    if (second)
        mState.failures += *second;
    closeControlWindow();
    hideWaitBox();
    // Plug-in exchanges get the data and failures directly, and the buffer lines and result views
    // are skipped.
    if (mState.fromPlugin) {
        mState.fromPlugin = false;
        if (mPlugin.dataBuffer)
            mPlugin.dataBuffer(data, mState.failures);
        Q_EMIT exchangeEnded();
        return;
    }
    // Without first, the buffer lines stay cleared.
    if (first)
        buffer.lines = *first;
    switch (mState.operation) {
    case Operation::Programming: {
        // Only programming resets the operation here. A full read resets it only when the report
        // goes ahead.
        mState.operation = Operation::None;
        TProgRepForm report(mState.writeCount, mState.failures, mHost.frame());
        mRunDialog(report);
        break;
    }
    case Operation::FullRead:
        fullReadFinished();
        break;
    case Operation::SelectiveRead:
        buffer.filled = true;
        if (mViews.showResults)
            mViews.showResults(buffer.lines, mState.selectionName, mState.failures);
        break;
    default:
        break;
    }
    Q_EMIT exchangeEnded();
}

void MainExchange::fullReadFinished() {
    mHost.dataBuffer().filled = true;
    const ExchangeOptions options = mHost.exchangeOptions();
    if (!options.reportAfterRead)
        return;
    // Declining the question leaves the operation at FullRead and prints no report.
    if (options.askReport && !mHost.questionBox(QStringLiteral("Вывести отчет параметров?")))
        return;
    mState.operation = Operation::None;
    // The previous preview windows are closed only when the closeReports option says so.
    mHost.closePrevious(options.closeReports, "TPreviewForm");
    mHost.postBufferReport();
}

void MainExchange::failed(const QString &status, const QString &message) {
    if (mControl) {
        mControl->setNormalStyle();
        mControl->setStatus(status);
    }
    // An information session shows the wait box while it reads; a failure ends it too.
    hideWaitBox();
    // The error box comes before the control window closes, so the window still shows the failure
    // status while the message is up.
    mHost.errorBox(message);
    closeControlWindow();
    mState.operation = Operation::None;
    Q_EMIT exchangeEnded();
}

// The custom session events are consumed. A press on the monitor icon shows the monitor but still
// passes the event on.
bool MainExchange::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mHost.frame()) {
        switch (int(event->type())) {
        case kInfoSessionEvent:
            infoSession();
            return true;
        case kInfoStartReadEvent:
            infoStartRead();
            return true;
        case kQuickSomeReadEvent:
            quickReadStep();
            return true;
        default:
            break;
        }
    } else if (watched == mHost.monitorIcon() && event->type() == QEvent::MouseButtonPress) {
        mMonitor->show();
    }
    return QObject::eventFilter(watched, event);
}

void MainExchange::post(QEvent::Type type) {
    // The queue owns the heap event. Delivery goes to the frame, where eventFilter intercepts it.
    QCoreApplication::postEvent(mHost.frame(), new QEvent(type));
}

void MainExchange::showWaitBox(const QString &message, bool cancelEnabled) {
    mHost.systemModules().showWaitBox(message, cancelEnabled);
}

void MainExchange::hideWaitBox() {
    mHost.systemModules().hideWaitBox();
}

void MainExchange::openControlWindow(const QString &action, const QString &status) {
    // Only one control window exists at a time. Without port configuration, the port name and
    // speed are empty.
    closeControlWindow();
    mControl = new TControlForm(mHost.frame());
    mControl->open(mPort ? mPort->portName() : QString(),
                   mPort ? mPort->startSpeedText() : QString(), action, status);
}

void MainExchange::closeControlWindow() {
    // Forgotten at once: the window itself goes when the event loop deletes it.
    if (TControlForm *control = mControl) {
        // A second call finds the pointer null and does nothing.
        mControl = nullptr;
        control->close();
    }
}

/*
 * Puts the monitor panel beside the main window's child windows and turns the exchange session's
 * signals into what the user sees: the control window, monitor notes, status-bar progress, message
 * boxes and result windows. The main window's commands go straight to the session, or first take
 * what the active child window offers. This object registers itself as the session's prompts and
 * supplies its options, so the session asks it for the identifier, the password and confirmations.
 * Each exchange opens the control window on `begun`; failure, cancellation, completion, a raw
 * answer or a programmed collector closes it. The session's `ended` signal then hides the progress
 * bar and restores a check code that a standard read replaced.
 */
#include "velkora/exchange/exchangewindows.h"

#include <algorithm>

#include "common/cp1251.h"
#include "common/description/meterdescription.h"
#include "common/rudatetime.h"
#include "common/settingskeys.h"
#include "meterlink/meterlink.h"
#include "velkora/core/layouts/loader/systemmodules.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/selection/resultsview.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/infofields.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangesources.h"
#include "velkora/exchange/portcontrol.h"
#include "velkora/exchange/tcontrolform.h"
#include "velkora/exchange/tinfoform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "velkora/exchange/tportconfigform.h"
#include "velkora/exchange/tprogrepform.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>

namespace {

// The status bar panel of hints and short notes.
constexpr int kHintPanel = 5;
// The monitor's OEM view, chosen in its pop-up menu ("0"/"1" in Velkora\Options\Config).
constexpr auto kMonitorOem = u"MonitorOem";

// The line settings a port refused, as the monitor names them; empty when none.
QString refusedSettingsText(int refused) {
    // Each set bit adds its name in the table's order: RsSpeed | RsRts gives "скорость, RTS". Zero
    // gives an empty list, whose join is the empty string that callers test for.
    const std::pair<int, const char16_t *> names[] = {
        {RsSpeed, u"скорость"},  {RsDataBits, u"7 бит данных"},
        {RsParity, u"четность"}, {RsStopBits, u"стоп-биты"},
        {RsRts, u"RTS"},         {RsDtr, u"DTR"}};
    QStringList refusedNames;
    for (const auto &[bit, name] : names)
        if (refused & bit)
            refusedNames.append(QString::fromUtf16(name));
    return refusedNames.join(QStringLiteral(", "));
}

// The active child window of the main window as a source of the kind `Source`, or null.
template <typename Source> Source *activeSource(QMdiArea *area) {
    // Null when there is no area, no active child window, or its widget is not of the kind
    // `Source` (dynamic_cast yields null).
    QMdiSubWindow *active = area ? area->activeSubWindow() : nullptr;
    return active ? dynamic_cast<Source *>(active->widget()) : nullptr;
}

// The least width, in pixels, that the client side of the splitter keeps.
constexpr int kClientMinWidth = 240;

} // namespace

// The default answer: null unless the active child window's widget is a SelectionSource.
SelectionSource *ExchangeHost::selectionSource() const {
    return activeSource<SelectionSource>(clientArea());
}

// `mRunDialog` runs each modal dialog of this object; by default it is a plain exec() and can be
// replaced to answer dialogs without a user.
ExchangeWindows::ExchangeWindows(ExchangeHost &host, ExchangeSession &session, QObject *parent)
    : QObject(parent), mHost(host), mSession(session), mMonitor(new TMonitorPanel),
      mRunDialog([](QDialog &dialog) { return dialog.exec(); }) {
    QMainWindow *frame = mHost.frame();
    auto *splitter = new QSplitter(Qt::Horizontal, frame);
    splitter->setObjectName(QStringLiteral("ClientSplitter"));
    splitter->setChildrenCollapsible(false);
    // takeCentralWidget hands the old central widget over without deleting it, which
    // setCentralWidget would do; it then moves into the splitter on the left.
    if (QWidget *central = frame->takeCentralWidget()) {
        // However wide the monitor is made, the child windows keep room beside it.
        central->setMinimumWidth(std::max(central->minimumWidth(), kClientMinWidth));
        splitter->addWidget(central);
    }
    splitter->addWidget(mMonitor);
    // Extra width on resize goes to the child windows; the monitor keeps the width it was given.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The last handle is the one just left of the monitor; the name lets it be found later.
    splitter->handle(splitter->count() - 1)->setObjectName(QStringLiteral("MonitorSplitter"));
    frame->setCentralWidget(splitter);

    // A click on the icon shows the monitor (see eventFilter).
    if (QLabel *icon = mHost.monitorIcon())
        icon->installEventFilter(this);
    if (QAction *item = mHost.monitorMenuItem())
        connect(item, &QAction::toggled, this, &ExchangeWindows::setMonitorChosen);
    connect(mMonitor, &TMonitorPanel::saveRequested, this, &ExchangeWindows::saveMonitor);
    connect(mMonitor, &TMonitorPanel::detailRequested, this, &ExchangeWindows::showMonitorDetail);
    // Only the stored text "1" turns the OEM view on; a missing or other value leaves it off.
    mMonitor->setOemView(mHost.settings().text(settingskeys::kConfig, kMonitorOem) == u"1");
    connect(mMonitor, &TMonitorPanel::oemViewChosen, this, [this](bool on) {
        mHost.settings().setValue(settingskeys::kConfig, kMonitorOem,
                                  on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Done last, once the monitor and its connections are in place.
    observeSession();
}

ExchangeWindows::~ExchangeWindows() {
    // The session stops calling into this object before it goes; the control window is then
    // closed.
    mSession.setPrompts(nullptr);
    closeControlWindow();
}

void ExchangeWindows::observeSession() {
    // The session asks for options each time it needs them, so it always gets the current host
    // options with this object's speed rule.
    mSession.setOptionsSource([this] { return exchangeOptions(); });
    mSession.setPrompts(this);
    ExchangeSession *s = &mSession;
    connect(s, &ExchangeSession::begun, this, &ExchangeWindows::begun);
    connect(s, &ExchangeSession::lineTraffic, this, &ExchangeWindows::lineTraffic);
    connect(s, &ExchangeSession::speedChanged, this, &ExchangeWindows::speedChanged);
    connect(s, &ExchangeSession::startFailed, this, &ExchangeWindows::startFailed);
    connect(s, &ExchangeSession::failed, this, &ExchangeWindows::failed);
    connect(s, &ExchangeSession::completed, this, &ExchangeWindows::completed);
    connect(s, &ExchangeSession::fullReadDone, this, &ExchangeWindows::fullReadDone);
    connect(s, &ExchangeSession::programmingDone, this, &ExchangeWindows::programmingDone);
    connect(s, &ExchangeSession::informationDone, this, &ExchangeWindows::showInformation);
    connect(s, &ExchangeSession::collectorProgrammed, this, &ExchangeWindows::collectorProgrammed);
    connect(s, &ExchangeSession::rawAnswer, this, &ExchangeWindows::rawAnswer);
    connect(s, &ExchangeSession::listReadDone, this,
            [this](const QStringList &answers, const QString &configuration,
                   const QStringList &failures) {
                if (mViews.showResults)
                    mViews.showResults(answers, configuration, failures);
            });
    connect(s, &ExchangeSession::waitRequested, this,
            [this](const QString &message, bool cancelEnabled) {
                mHost.systemModules().showWaitBox(message, cancelEnabled);
            });
    connect(s, &ExchangeSession::waitDone, this, [this] { mHost.systemModules().hideWaitBox(); });
    connect(s, &ExchangeSession::modemAnswer, this, [this](const QByteArray &answer) {
        if (mPlugin.modemAnswer)
            mPlugin.modemAnswer(answer);
    });
    connect(s, &ExchangeSession::pluginDataBuffer, this,
            [this](const QByteArray &text, const QStringList &failures) {
                if (mPlugin.dataBuffer)
                    mPlugin.dataBuffer(text, failures);
            });
    // Code 0 means the port opened. The refused-settings check is queued so it runs after this
    // signal is handled; the port control hears the outcome either way.
    connect(s, &ExchangeSession::portOpenResult, this, [this](int code) {
        if (code == 0)
            // RTS and DTR are driven right after the open is reported: asked once that is done.
            QMetaObject::invokeMethod(this, &ExchangeWindows::noteRefusedSettings,
                                      Qt::QueuedConnection);
        if (mPort)
            code == 0 ? mPort->portReady() : mPort->portFailure(code);
    });
    connect(s, &ExchangeSession::progressChanged, this, &ExchangeWindows::showProgress);
    connect(s, &ExchangeSession::cancelled, this, &ExchangeWindows::cancelled);
    connect(s, &ExchangeSession::ended, this, [this] {
        // A total of 0 hides the status-bar bar.
        showProgress(0, 0);
        restoreCheckCode();
        Q_EMIT exchangeEnded();
    });
}

ExchangeOptions ExchangeWindows::exchangeOptions() const {
    ExchangeOptions options = mHost.exchangeOptions();
    // Speed changes are allowed unless a port control exists and keeps only the start speed; with
    // no port they are allowed.
    options.changeSpeed = !(mPort && mPort->onlyStartSpeed());
    return options;
}

TControlForm *ExchangeWindows::controlForm() const {
    return mControl;
}

TPortConfigForm *ExchangeWindows::portConfigForm() const {
    return mPort ? mPort->form() : nullptr;
}

void ExchangeWindows::createPortConfig(const QStringList &ports) {
    // Replaces any earlier port control; the unique_ptr destroys the old one.
    mPort = std::make_unique<PortControl>(mHost, mSession, ports);
    mPort->start();
}

void ExchangeWindows::showPortConfig() {
    if (mPort)
        mRunDialog(*mPort->form());
}

void ExchangeWindows::hostEvent(int code, int value, QByteArray &text, const QStringList *first,
                                const QStringList *second) {
    // Null lists become empty ones. The session may change the event's text, and that text is
    // written back to the caller.
    HostEvent event{code, value, text, first ? *first : QStringList(),
                    second ? *second : QStringList()};
    mSession.hostEvent(event);
    text = event.text;
}

// The questions before an exchange.

bool ExchangeWindows::askIdentifier(QByteArray &identifier) {
    // Always asks; false when the user cancelled, and the caller then stops before anything is
    // sent.
    QString answer;
    if (!mHost.systemModules().identExecute(QStringLiteral("Идентификатор счетчика"),
                                            QStringLiteral("Ввод идентификатора"), QString(), 1,
                                            answer))
        return false;
    identifier = cp1251::encodeOrReplace(answer);
    return true;
}

bool ExchangeWindows::confirmBufferReplace() {
    return mHost.questionBox(exchangemessages::bufferReplaceQuestion());
}

// The box starts with the given password; on cancel the password is left as it was and the result
// is false.
bool ExchangeWindows::askPassword(QString &password) {
    QInputDialog box(mHost.frame());
    box.setObjectName(QStringLiteral("PasswordInputBox"));
    box.setWindowTitle(QStringLiteral("Ввод пароля"));
    box.setLabelText(QStringLiteral("Пароль"));
    box.setTextValue(password);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Отмена"));
    if (mRunDialog(box) != QDialog::Accepted)
        return false;
    password = box.textValue();
    return true;
}

// The meter commands.

void ExchangeWindows::readMeter() {
    mSession.readMeter();
}

void ExchangeWindows::readStandardMeter() {
    // While an exchange runs nothing happens, so its check code is never changed mid-exchange.
    if (mSession.isBusy())
        return;
    // Standard meters check their frames with the exclusive-or BCC; the configured check code
    // comes back when the read has ended.
    mCheckBeforeStandard = mSession.driver().configuredCheckCode();
    mSession.driver().setCheckCode(iec::CheckCode::Xor);
    mSession.readMeter();
    // When the read did not start, no `ended` will follow to restore the check code, so it is
    // restored here.
    if (!mSession.isBusy())
        restoreCheckCode();
}

void ExchangeWindows::restoreCheckCode() {
    // The optional is reset after use, so a second call does nothing.
    if (mCheckBeforeStandard)
        mSession.driver().setCheckCode(*mCheckBeforeStandard);
    mCheckBeforeStandard.reset();
}

void ExchangeWindows::readSelection() {
    const SelectionSource *source = mHost.selectionSource();
    if (!source)
        return mHost.setSelectionActive(false);
    selectiveRead(source->selectedParameters());
}

void ExchangeWindows::selectiveRead(QStringList selection) {
    mSession.selectiveRead(std::move(selection));
}

void ExchangeWindows::quickReadSelection() {
    const SelectionSource *source = mHost.selectionSource();
    if (!source)
        return mHost.setSelectionActive(false);
    quickRead(source->selectedParameters());
}

void ExchangeWindows::quickRead(QStringList selection) {
    mSession.quickRead(std::move(selection));
}

void ExchangeWindows::writeMeter() {
    ProgramSource *source = activeSource<ProgramSource>(mHost.clientArea());
    if (!source)
        return mHost.setWriteReady(false);
    ProgramWrite write;
    // When gathering fails, the window has already said why.
    if (!source->gatherRequests(write))
        return;
    // Schedules, seasons and exceptional days overwrite what the meter holds: the user sees
    // which go in before anything is sent.
    if (!write.summary.isEmpty() &&
        !mHost.questionBox(QStringLiteral("В счетчик будут записаны:\r\n") +
                           write.summary.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\nПродолжить?")))
        return;
    mSession.program(write);
}

void ExchangeWindows::program(const QStringList &requests) {
    mSession.program(requests);
}

void ExchangeWindows::information() {
    mSession.information();
}

// What the session reports.

void ExchangeWindows::begun(const QString &action) {
    // The identification gathered from the previous exchange's frames is dropped.
    openControlWindow(action, exchangemessages::kStatusExchange);
    mIdentification = {};
    if (mHost.exchangeOptions().monitor || mMonitor->isVisible())
        showMonitor();
    // The earlier exchanges stay above a line naming this one; its frames are followed as they
    // come (the user may stop following with the button).
    const QDateTime now = QDateTime::currentDateTime();
    // The separator reads as "---- <short date> <long time> <action> ----".
    mMonitor->addNote(QStringLiteral("---- ") + rudatetime::shortDate(now.date()) +
                      QLatin1Char(' ') + rudatetime::longTime(now.time()) + QLatin1Char(' ') +
                      action + QStringLiteral(" ----"));
    mMonitor->setFollowMode(true);
}

void ExchangeWindows::noteRefusedSettings() {
    // Asked of the driver only after a successful open; no note when no bit is set.
    const int bits = mSession.driver().refusedSettings();
    const QString refused = refusedSettingsText(bits);
    if (refused.isEmpty())
        return;
    QString note = QStringLiteral("Порт ") + (mPort ? mPort->portName() : QString()) +
                   QStringLiteral(" не принял настройки: ") + refused + QLatin1Char('.');
    // A meter speaks 7 data bits with even parity: behind a converter that keeps 8N1 it
    // cannot be understood.
    if (bits & (RsDataBits | RsParity))
        note += QStringLiteral(" Счетчик (7 бит, четность) через такой порт может не отвечать.");
    mMonitor->addNote(note);
}

void ExchangeWindows::showMonitor() {
    // With no menu item, or one already checked, the panel is shown directly. Otherwise checking
    // the item fires `toggled`, and setMonitorChosen then shows both the panel and the icon.
    QAction *item = mHost.monitorMenuItem();
    if (!item || item->isChecked())
        mMonitor->show();
    else
        item->setChecked(true);
}

void ExchangeWindows::setMonitorChosen(bool on) {
    mMonitor->setVisible(on);
    if (QLabel *icon = mHost.monitorIcon())
        icon->setVisible(on);
}

void ExchangeWindows::lineTraffic(const QByteArray &text, bool sent) {
    // Kept for every exchange: a read meter without a report layout may be shown as a
    // standard meter, with its identification.
    sent ? mIdentification.frameSent(text) : mIdentification.received(text);
    // The counters come from the session's state, not from `text`.
    if (mControl)
        sent ? mControl->setTransmitted(mSession.state().transmitted)
             : mControl->setReceived(mSession.state().received);
    // The panel gets frames only while the menu item exists and is checked; frames of an unchecked
    // period are not shown later.
    if (QAction *item = mHost.monitorMenuItem(); !item || !item->isChecked())
        return;
    if (sent)
        mMonitor->transmit(text);
    else
        mMonitor->receive(text);
}

void ExchangeWindows::speedChanged(int index) {
    // The speed text comes from the port control, so both it and a control window are needed.
    if (mControl && mPort)
        mControl->setWorkSpeed(mPort->speedText(index));
}

QString ExchangeWindows::namingPort(const QString &message) const {
    // A frame that cannot be sent (ERR110, or ERR710 for a plug-in's block): the port it was to
    // go through is the first thing to check.
    const bool notSent = message.startsWith(QLatin1String("ERR110")) ||
                         (message.startsWith(QLatin1String("ERR710")) &&
                          message.contains(QStringLiteral("данные в порт")));
    // For example, a message starting "ERR110" with a port name "COM3" gets "\r\nПорт - COM3"
    // appended; ERR710 counts only with the phrase about data to the port.
    if (!notSent || !mPort)
        return message;
    return message + QStringLiteral("\r\nПорт - ") + mPort->portName();
}

void ExchangeWindows::noteFailure(const QString &message) {
    // The monitor keeps why the exchange ended beside its frames, also after the box is gone.
    QString line = message;
    // Line breaks become spaces so the note is one monitor line.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    mMonitor->addNote(QStringLiteral("**** ") + line + QStringLiteral(" ****"));
}

void ExchangeWindows::startFailed(const QString &message) {
    const QString shown = namingPort(message);
    // Status and lowering happen before the modal error box; the control window closes only after
    // the box is dismissed.
    if (mControl) {
        mControl->finish();
        mControl->setStatus(exchangemessages::kStatusSendError);
        mControl->lower();
    }
    noteFailure(shown);
    mHost.errorBox(shown);
    closeControlWindow();
}

void ExchangeWindows::failed(const SessionFailure &failure) {
    if (mControl) {
        mControl->finish();
        mControl->setNormalStyle();
        mControl->setStatus(failure.status);
        // The error box comes in front: the control window steps back behind the main window's
        // dialogs while it shows its final status.
        mControl->lower();
    }
    // An information session shows the wait box while it reads; a failure ends it too.
    mHost.systemModules().hideWaitBox();
    const QString shown = namingPort(failure.message);
    noteFailure(shown);
    mHost.errorBox(shown);
    closeControlWindow();
}

void ExchangeWindows::cancelled() {
    // A cancel shows no box; its status goes to the control window and the hint panel.
    mHost.systemModules().hideWaitBox();
    if (mControl) {
        mControl->finish();
        mControl->setStatus(exchangemessages::kStatusCancelled);
    }
    mHost.setStatusText(kHintPanel, exchangemessages::kStatusCancelled);
    closeControlWindow();
}

void ExchangeWindows::showProgress(qint64 done, qint64 total) {
    if (mControl)
        mControl->setProgress(done, total);
    QProgressBar *bar = mHost.progressBar();
    if (!bar)
        return;
    bar->setRange(0, 100);
    // Integer percent: done 30 of total 120 gives 25; done above total is clamped to 100; total 0
    // gives 0.
    bar->setValue(total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0);
    // The status bar's bar shows only while there is progress to show.
    bar->setVisible(total > 0);
}

void ExchangeWindows::completed() {
    if (mControl) {
        mControl->finish();
        mControl->setStatus(exchangemessages::kStatusDone);
        mControl->setNormalStyle();
        mControl->setReceived(mSession.state().received);
    }
    closeControlWindow();
}

void ExchangeWindows::fullReadDone() {
    const DataBuffer &buffer = mHost.dataBuffer();
    // A standard read skips the description check and the report options and shows the buffer
    // lines at once.
    if (mCheckBeforeStandard)
        return showStandardReadout(genericreadout::parseRows(buffer.lines));
    // A damaged description still lists the values, less formatted: the user is told why.
    const QString damage = MeterDescription::ofType(mHost.home(), buffer.meterType).damage();
    if (!damage.isEmpty())
        mHost.informationBox(damage);
    const ExchangeOptions options = mHost.exchangeOptions();
    if (!options.reportAfterRead)
        return;
    if (options.askReport && !mHost.questionBox(kShowResultsQuestion))
        return;
    // A meter of IEC 62056-21 proper read with the ordinary command (its check code chosen in
    // the options) has no report layout, but its readout is OBIS data: the standard meter's
    // window shows it instead of a missing layout.
    if (configurationReport(mHost.home(), buffer.meterType).isEmpty()) {
        const QList<genericreadout::ObisRow> rows = genericreadout::parseRows(buffer.lines);
        if (genericreadout::isObisReadout(rows))
            return showStandardReadout(rows);
    }
    // The session's operation is released before the previous preview is closed and the report is
    // posted.
    mSession.releaseOperation();
    mHost.closePrevious(options.closeReports, "TPreviewForm");
    mHost.postBufferReport();
}

void ExchangeWindows::showStandardReadout(const QList<genericreadout::ObisRow> &rows) {
    mSession.releaseOperation();
    // Parsed from the frames lineTraffic kept; when parsing fails, the fields stay empty.
    const genericreadout::Identification id =
        genericreadout::parseIdentification(mIdentification.message())
            .value_or(genericreadout::Identification{});
    const QString serial = genericreadout::serialNumber(rows);
    auto *view = new QPlainTextEdit(genericreadout::text(id, serial, rows));
    view->setObjectName(QStringLiteral("StandardReadoutView"));
    view->setReadOnly(true);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The model falls back to the buffer's meter type, and " — serial" is added only when a serial
    // was found.
    view->setWindowTitle(QStringLiteral("Стандартный счетчик ") + id.maker + QLatin1Char(' ') +
                         (id.model.isEmpty() ? mHost.dataBuffer().meterType : id.model) +
                         (serial.isEmpty() ? QString() : QStringLiteral(" — ") + serial));
    QMdiSubWindow *window = mHost.clientArea()->addSubWindow(view);
    // The child window and its view are deleted when the user closes it; it opens at three
    // quarters of the client area's size.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(mHost.clientArea()->size() * 3 / 4);
    window->show();
}

void ExchangeWindows::programmingDone(int requestCount, const QStringList &failures) {
    TProgRepForm report(requestCount, failures, mHost.frame());
    report.setOutcome(TProgRepForm::Outcome::Completed);
    // The clock note is added only when clock lines were part of the write.
    if (const QStringList &clock = mSession.state().clockLines; !clock.isEmpty())
        report.addNote(programwrite::clockNote(clock));
    mRunDialog(report);
}

void ExchangeWindows::showInformation(const QString &meterType, const QStringList &answers) {
    const QList<InfoField> fields =
        infoFields(MeterDescription::ofType(mHost.home(), meterType), answers);
    TInfoForm form(mHost.frame());
    form.setMeterType(meterType);
    // Slots before the last take the first shown line of their field (empty when there is none);
    // the last slot takes all its lines as state lines. Fields beyond kFieldCount are not shown.
    for (int i = 0; i < fields.size() && i < TInfoForm::kFieldCount; ++i) {
        if (i == TInfoForm::kFieldCount - 1)
            form.setStateLines(fields[i].shown);
        else
            form.setField(i, fields[i].shown.value(0));
    }
    mRunDialog(form);
}

void ExchangeWindows::collectorProgrammed() {
    if (mControl) {
        mControl->setNormalStyle();
        mControl->setStatus(exchangemessages::kStatusProgrammed);
    }
    mHost.informationBox(exchangemessages::collectorProgrammed());
    closeControlWindow();
}

void ExchangeWindows::rawAnswer(const QString &text) {
    // Closed before the answer view is shown.
    closeControlWindow();
    if (mViews.showAnswerText)
        mViews.showAnswerText(text);
}

bool ExchangeWindows::eventFilter(QObject *watched, QEvent *event) {
    // The press is still passed on, not consumed.
    if (watched == mHost.monitorIcon() && event->type() == QEvent::MouseButtonPress)
        mMonitor->show();
    return QObject::eventFilter(watched, event);
}

void ExchangeWindows::openControlWindow(const QString &action, const QString &status) {
    // Only one control window exists at a time: any earlier one is closed first. With no port
    // control, the port name and start speed are empty.
    closeControlWindow();
    mControl = new TControlForm(mHost.frame());
    connect(mControl, &TControlForm::cancelRequested, &mSession, &ExchangeSession::cancel);
    mControl->open(mPort ? mPort->portName() : QString(),
                   mPort ? mPort->startSpeedText() : QString(), action, status);
}

// Each ending path and the destructor call this; with no open window it does nothing.
void ExchangeWindows::closeControlWindow() {
    // Forgotten at once: the window itself goes when the event loop deletes it.
    if (TControlForm *control = mControl) {
        mControl = nullptr;
        control->finish();
        control->close();
    }
}

/*
 * Provides the test doubles for the exchange windows and the fixture that wires them together.
 * `TestHost` stands in for the main window: it builds the real widgets the exchange looks up by
 * object name, and it records messages in `messages` instead of showing them. `RecordingDriver`
 * appends one readable line per driver call to `calls` and returns the `accept` or `acceptSpeed`
 * flags. `ExchangeFixture::makeExchange` builds host, driver, session and windows in that order.
 * It then links the default driver back to the windows, so that opening a port raises its host
 * event while the call is still running. `event` and the tests need `makeExchange` to have run
 * first.
 */
#include "exchangetesting.h"

#include "meterlink/meterlink.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>


// `mSystem` is handed `mHome`, so it relies on `mHome` being declared before it in the class. Its
// error callback goes through `errorBox`, so its errors also land in `messages`.
TestHost::TestHost(QString home, SettingsStore store)
    : mHome(std::move(home)), mStore(std::move(store)),
      mSystem(mHome, [this](const QString &text) { errorBox(text); }), mArea(new QMdiArea(this)),
      mProgress(new QProgressBar(this)), mIcon(new QLabel(this)) {
    // `clientArea()` returns this area, and the detail windows of the tests open in it.
    setCentralWidget(mArea);
    // The item is made checkable so that checking and unchecking it shows and hides the monitor,
    // which the tests do through `setChecked`.
    mMonitorItem =
        menuBar()->addMenu(QStringLiteral("&Вид"))->addAction(QStringLiteral("&Монитор"));
    mMonitorItem->setObjectName(QStringLiteral("Monitor_ViewMenu"));
    mMonitorItem->setCheckable(true);
    mControlBar = addToolBar(QStringLiteral("MainControlBar"));
    mControlBar->setObjectName(QStringLiteral("MainControlBar"));
    mIcon->setObjectName(QStringLiteral("MonitorImage"));
    // The icon starts hidden; the monitor tests expect it to appear only while the monitor is
    // shown.
    mIcon->hide();
    statusBar()->addWidget(mIcon);
    statusBar()->addWidget(mProgress);
    resize(800, 600);
}

TestHost::~TestHost() = default;

// Only calls made with the option on are recorded; with it off the call leaves no trace.
void TestHost::closePrevious(bool optionOn, const char *className) {
    if (optionOn)
        closedKinds.append(QString::fromLatin1(className));
}

// Filters the recorded messages by kind, keeping the order they were shown in; the result is empty
// when none match.
QStringList TestHost::messageTexts(const QString &kind) const {
    QStringList texts;
    for (const ShownMessage &message : messages)
        if (message.kind == kind)
            texts.append(message.text);
    return texts;
}

// When `exchange` is set, the opened event reaches the windows synchronously, before this returns.
// Its value comes from `openResults`, or 0 for an unlisted device. The call returns true whatever
// `accept` holds.
bool RecordingDriver::setPortOpen(const QString &device) {
    calls.append(QStringLiteral("open ") + device);
    QByteArray none;
    if (exchange)
        exchange->hostEvent(EvPortOpened, openResults.value(device, 0), none, nullptr, nullptr);
    return true;
}

// Answers with `acceptSpeed`, so a test can refuse the speed alone while other calls still
// succeed.
bool RecordingDriver::setStartBaudRate(int speedIndex) {
    calls.append(QStringLiteral("speed %1").arg(speedIndex));
    return acceptSpeed;
}

bool RecordingDriver::sendAutoDataReadOut(const QByteArray &address, bool changeSpeed) {
    calls.append(
        QStringLiteral("readout %1 %2").arg(QString::fromLatin1(address)).arg(changeSpeed));
    return accept;
}

bool RecordingDriver::sendAutoReadSomeData(const QStringList &requests, const QByteArray &address,
                                           const QByteArray &password) {
    calls.append(QStringLiteral("read some ") + requests.join(QLatin1Char(' ')));
    return accept;
}

bool RecordingDriver::sendAutoProgramming(const QStringList &requests, const QByteArray &address,
                                          const QByteArray &password, bool askPassword,
                                          bool changeSpeed) {
    // The record keeps the requests, the password and the ask flag; the address and speed change
    // are not recorded.
    calls.append(QStringLiteral("program %1 password %2 ask %3")
                     .arg(requests.join(QLatin1Char(' ')), QString::fromLatin1(password))
                     .arg(askPassword));
    return accept;
}

bool RecordingDriver::sendCommand(const QByteArray &text, bool addCheck) {
    // The text is percent-encoded so that control bytes stay readable in `calls`; `addCheck` is
    // not recorded.
    calls.append(QStringLiteral("command ") + QString::fromLatin1(text.toPercentEncoding()));
    return accept;
}

bool RecordingDriver::openSession(const QByteArray &address) {
    calls.append(QStringLiteral("open session"));
    return accept;
}

bool RecordingDriver::sendReadCommand(const QByteArray &dataSet) {
    calls.append(QStringLiteral("read ") + QString::fromLatin1(dataSet));
    return accept;
}

// Creates a new host on every call, so each exchange gets fresh messages and status. Only the
// default `RecordingDriver` sets `mDriver`; a caller's own driver does not set it here.
void ExchangeFixture::makeExchange(std::unique_ptr<ExchangeDriver> driver) {
    mHost = std::make_unique<TestHost>(mHome, mStore);
    if (!driver) {
        auto recording = std::make_unique<RecordingDriver>();
        mDriver = recording.get();
        driver = std::move(recording);
    }
    mOwnedDriver = std::move(driver);
    // The session keeps a reference to the owned driver and to the host's buffer, so the host and
    // `mOwnedDriver` must exist before it.
    mSession = std::make_unique<ExchangeSession>(*mOwnedDriver, mHost->buffer, mHome);
    // The driver's host events (DDEDataProc of this program) reach this session.
    mSession->receiveHostEvents();
    // The windows come last, since they need both the host and the session.
    mExchange = std::make_unique<ExchangeWindows>(*mHost, *mSession);
    // This back-link lets `setPortOpen` deliver its event into these windows.
    if (mDriver)
        mDriver->exchange = mExchange.get();
    // Modal windows are not run: the tests look at them instead.
    mExchange->setDialogRunner([](QDialog &) { return 0; });
}

// Passes the event straight to the windows, as the driver would; `makeExchange` must have run
// first.
void ExchangeFixture::event(int code, int value, QByteArray text, const QStringList *first,
                            const QStringList *second) {
    mExchange->hostEvent(code, value, text, first, second);
}

// Several rounds are run so that events posted while earlier ones were handled are also delivered,
// up to 20 levels deep.
void ExchangeFixture::letPostedEventsRun() {
    for (int i = 0; i < 20; ++i)
        QCoreApplication::sendPostedEvents();
}

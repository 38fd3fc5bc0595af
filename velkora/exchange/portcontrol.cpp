/*
 * PortControl holds the port dialog through a QPointer, loads the stored settings at start, and
 * picks a port in one of three ways: a device path, a stored port index, or a search over the
 * listed ports. Each open goes to the driver's setPortOpen, and its outcome returns through
 * portReady or portFailure. During a search each failure tries the next port, and the port that
 * opens has its settings stored. The main control bar stays disabled until a port is ready.
 */
#include "velkora/exchange/portcontrol.h"

#include "meterlink/meterlink.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/options/programoptions.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/networkline.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/tportconfigform.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>

namespace {

// Indexes of the status bar panels that setStatusText writes.
enum StatusPanel { PortPanel = 0, SpeedPanel = 1, RtsPanel = 2, CheckCodePanel = 3 };

} // namespace

PortControl::PortControl(ExchangeHost &host, ExchangeSession &session, const QStringList &ports)
    : mHost(host), mSession(session), mForm(new TPortConfigForm(ports, host.frame())) {
    // The form is the connection's context, and the destructor disconnects it, so the lambda
    // cannot reach a destroyed PortControl.
    mApply = QObject::connect(mForm, &TPortConfigForm::applyRequested, mForm, [this] { apply(); });
}

PortControl::~PortControl() {
    QObject::disconnect(mApply);
}

// These accessors give an empty text or false once the form is gone.
QString PortControl::portName() const {
    return mForm ? mForm->portName() : QString();
}

QString PortControl::startSpeedText() const {
    return mForm ? mForm->startSpeedText() : QString();
}

QString PortControl::speedText(int index) const {
    return mForm ? mForm->speedText(index) : QString();
}

bool PortControl::onlyStartSpeed() const {
    return mForm && mForm->onlyStartSpeed();
}

void PortControl::start() {
    const PortSettings stored = PortSettings::load(mHost.settings());
    const int speeds = mForm->speedCombo()->count();
    // A stored speed index outside the combo falls back to 0; for example, a stored 9 with six
    // entries becomes 0.
    mForm->speedCombo()->setCurrentIndex(
        stored.baudRate >= 0 && stored.baudRate < speeds ? stored.baudRate : 0);
    mForm->deviceEdit()->setText(stored.device);
    mForm->setLineTiming(stored.timing);
    mForm->setSoftParity(stored.softParity);
    setControlBarEnabled(false);
    // A stored device path takes precedence over the stored port index.
    if (!stored.device.isEmpty()) {
        openChosen();
    } else if (stored.port >= 0 && stored.port < mForm->portCombo()->count()) {
        mForm->portCombo()->setCurrentIndex(stored.port);
        openChosen();
    } else {
        // The search starts at -1 because tryNextPort increments before it uses the index.
        mSearchIndex = -1;
        mSession.setPortSearch(true);
        tryNextPort();
    }
}

void PortControl::apply() {
    // Both panels show ERR until portReady writes the port, or storeStartSpeed writes the speed.
    mHost.setStatusText(PortPanel, QStringLiteral("ERR"));
    mHost.setStatusText(SpeedPanel, QStringLiteral("ERR"));
    openChosen();
}

void PortControl::openChosen() {
    const QString name = portName();
    // An invalid name stops before anything is stored or opened.
    if (!isPortName(name)) {
        mHost.errorBox(exchangemessages::portNameError(name));
        return;
    }
    storeStartSpeed();
    passLineOptions();
    mSession.driver().setPortOpen(name);
}

bool PortControl::storeStartSpeed() {
    const int speed = mForm->speedCombo()->currentIndex();
    // If the driver refuses the speed index, the settings are not saved and the status is not
    // changed.
    if (!mSession.driver().setStartBaudRate(speed)) {
        mHost.errorBox(exchangemessages::startSpeedError());
        return false;
    }
    PortSettings settings;
    settings.port = mForm->portCombo()->currentIndex();
    settings.baudRate = speed;
    settings.device = mForm->deviceEdit()->text().trimmed();
    settings.timing = mForm->lineTiming();
    settings.softParity = mForm->softParity();
    SettingsStore store = mHost.settings();
    settings.save(store);
    mHost.setStatusText(SpeedPanel, startSpeedText());
    return true;
}

void PortControl::passLineOptions() {
    const ExchangeOptions options = mHost.exchangeOptions();
    mSession.driver().setRtsControl(options.rtsDirect);
    mSession.driver().setCheckCode(options.checkCode);
    mSession.driver().setLineTiming(mForm->lineTiming());
    mSession.driver().setSoftwareParity(mForm->softParity());
}

void PortControl::tryNextPort() {
    // Each call moves to the next listed port; after the last one the search ends with an error
    // box.
    ++mSearchIndex;
    if (mSearchIndex >= mForm->portCombo()->count()) {
        mSession.setPortSearch(false);
        mHost.errorBox(exchangemessages::noPortFound());
        return;
    }
    mForm->portCombo()->setCurrentIndex(mSearchIndex);
    const QString name = portName();
    // A listed name that is not a port name ends the whole search instead of being skipped.
    if (!isPortName(name)) {
        mSession.setPortSearch(false);
        mHost.errorBox(exchangemessages::searchPortNameError(name));
        return;
    }
    mSession.driver().setPortOpen(name);
}

void PortControl::portReady() {
    // A port found by the search was opened without openChosen, so its speed and settings are
    // stored and the line options passed here.
    if (mSession.state().operation == ExchangeState::Operation::PortSearch) {
        storeStartSpeed();
        passLineOptions();
    }
    mSession.setPortSearch(false);
    const ExchangeOptions options = mHost.exchangeOptions();
    mHost.setStatusText(PortPanel, portName());
    mHost.setStatusText(RtsPanel,
                        options.rtsDirect ? QStringLiteral("RTS=1") : QStringLiteral("RTS=0"));
    mHost.setStatusText(CheckCodePanel, checkCodeName(options.checkCode));
    setControlBarEnabled(true);
    const int refused = mSession.driver().refusedSettings();
    // The parity warning shows only when the driver refused the data bits or parity setting and
    // the software parity is off.
    mForm->showRefusedParity((refused & (RsDataBits | RsParity)) != 0 && !mForm->softParity());
}

void PortControl::portFailure(int code) {
    // Disabled before the next step: a later port of the search that opens enables it again.
    setControlBarEnabled(false);
    // During a search a failure is not reported; the next port is tried. A network line gets its
    // own message with the code.
    if (mSession.state().operation == ExchangeState::Operation::PortSearch)
        tryNextPort();
    else if (networkline::isNetworkLine(portName()))
        mHost.errorBox(networkline::openFailed(portName(), code));
    else
        mHost.errorBox(exchangemessages::portOpenError(code));
}

void PortControl::setControlBarEnabled(bool on) {
    if (QWidget *bar = mHost.controlBar())
        bar->setEnabled(on);
}

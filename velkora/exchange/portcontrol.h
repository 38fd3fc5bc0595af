#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class ExchangeHost;
class ExchangeSession;
class TPortConfigForm;

// The port configuration: the dialog's values, their storage, the driver's port settings, the
// automatic port search at start and the outcome of every open (event 190) on the status bar and
// the main control bar.
class PortControl {
public:
    // `ports`: the system's serial ports, in the order the dialog lists them. The dialog is a
    // child of the host's frame.
    PortControl(ExchangeHost &host, ExchangeSession &session, const QStringList &ports);
    ~PortControl();
    PortControl(const PortControl &) = delete;
    PortControl &operator=(const PortControl &) = delete;

    TPortConfigForm *form() const { return mForm; }

    // At creation: opens the stored port (or device path), or searches the listed ports for
    // one that opens.
    void start();
    // "OK": applies the dialog's choice and opens its port.
    void apply();
    // Event 190.
    void portReady();
    void portFailure(int code);

    QString portName() const;
    QString startSpeedText() const;
    QString speedText(int index) const;
    bool onlyStartSpeed() const;

private:
    void openChosen();
    bool storeStartSpeed();
    void passLineOptions();
    void tryNextPort();
    void setControlBarEnabled(bool on);

    ExchangeHost &mHost;
    ExchangeSession &mSession;
    QPointer<TPortConfigForm> mForm;
    QMetaObject::Connection mApply;
    int mSearchIndex = -1;
};

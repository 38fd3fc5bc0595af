// The exchanges a plug-in starts through the program's host callbacks (Int_ReadDevice,
// Int_ReadSome, Int_SendCommand). Their results go to the plug-in, not to the data buffer's
// report: the from-plug-in flag routes event 410 to pluginDataBuffer.
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/frameguard.h"
#include "velkora/core/session/hostdispatch.h"

using Operation = ExchangeState::Operation;

bool ExchangeSession::pluginReadMeter(bool askIdentifier) {
    if (isBusy())
        return false;
    const std::function<ExchangeOptions()> saved = mOptions;
    if (!askIdentifier) {
        mOptions = [saved] {
            ExchangeOptions options = saved();
            options.identDialog = false;
            return options;
        };
    }
    mState.fromPlugin = true;
    readMeter();
    mOptions = saved;
    // Cancelled at the identifier, or the first frame could not be sent: nothing runs for it.
    if (!mState.running)
        mState.fromPlugin = false;
    return mState.running;
}

bool ExchangeSession::pluginReadSome(const QStringList &requests, const QByteArray &address,
                                     const QByteArray &password) {
    if (isBusy())
        return false;
    if (refused({frameguard::requests(requests), frameguard::identifier(address),
                 frameguard::password(password)}))
        return false;
    mState.operation = Operation::SelectiveRead;
    mState.selectionName.clear();
    mState.fromPlugin = true;
    begin(exchangemessages::kActionSelectiveRead, requests.size());
    if (mDriver.sendAutoReadSomeData(requests, address, password))
        return true;
    mState.fromPlugin = false;
    startFailure(exchangemessages::sendFailed());
    return false;
}

bool ExchangeSession::pluginCommand(const QByteArray &command, bool addCheck) {
    if (isBusy())
        return false;
    if (refused({frameguard::command(command)}))
        return false;
    mState.operation = Operation::None;
    begin(exchangemessages::kActionCommand, 0);
    if (mDriver.sendCommand(command, addCheck))
        return true;
    startFailure(exchangemessages::sendFailed());
    return false;
}

void ExchangeSession::pluginFinished(const HostEvent &event) {
    QByteArray data = event.text;
    data.replace('\0', '\x13');
    mState.failures = event.second;
    mState.running = false;
    mState.fromPlugin = false;
    Q_EMIT completed();
    Q_EMIT pluginDataBuffer(data, mState.failures);
    Q_EMIT ended();
}

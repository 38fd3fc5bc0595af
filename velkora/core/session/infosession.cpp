// The information session: an open session in which the requests of the meter type's INFO
// section are read one by one.
#include "common/cp1251.h"
#include "common/description/meterdescription.h"
#include "common/metertypename.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/exchangedriver.h"
#include "velkora/core/session/exchangesession.h"
#include "velkora/core/session/frameguard.h"

using Operation = ExchangeState::Operation;

void ExchangeSession::information() {
    if (isBusy())
        return;
    const ExchangeOptions options = mOptions();
    if (refused({frameguard::identifier(options.identifier)}))
        return;
    if (!mDriver.openSession(options.identifier)) {
        Q_EMIT failed({SessionFailure::Kind::StartFailed, exchangemessages::kStatusSendError,
                       exchangemessages::writeFailed()});
        return;
    }
    mState.operation = Operation::Information;
    mState.running = true;
    // What the meter tells here is shown in a window of its own: the data buffer stays.
    mReplacing = false;
    mCancelled = false;
    mFilledBefore = mBuffer.filled;
    mModifiedBefore = mBuffer.modified;
    mProgressDone = 0;
    mProgressTotal = MeterDescription::kInfoCount;
    mState.infoMeterType.clear();
    mState.infoList.clear();
    mState.infoIndex = -1;
}

void ExchangeSession::infoSession() {
    if (mState.operation != Operation::Information)
        return;
    Q_EMIT waitRequested(exchangemessages::kWaitInformation, true);
    // The meter type comes from the line: only a plain name may name a description file.
    const MeterDescription description = metertypename::isPlain(mState.infoMeterType)
                                             ? MeterDescription::ofType(mHome, mState.infoMeterType)
                                             : MeterDescription();
    if (!description.hasSection(u"INFO")) {
        mDriver.closeSession();
        return fail(SessionFailure::Kind::NoData, {}, exchangemessages::noDataToRead());
    }
    mState.infoList = description.info();
    // A description's request the line cannot carry ends the session before any read.
    QStringList requests = mState.infoList;
    requests.removeAll(MeterDescription::kNoRequest);
    if (const std::optional<QString> message = frameguard::requests(requests)) {
        mDriver.closeSession();
        return fail(SessionFailure::Kind::Refused, exchangemessages::kStatusSendError, *message);
    }
    mState.infoIndex = -1;
    post(kInfoStartReadEvent);
}

void ExchangeSession::infoStartRead() {
    if (mState.operation != Operation::Information)
        return;
    ++mState.infoIndex;
    while (mState.infoIndex < mState.infoList.size() &&
           mState.infoList[mState.infoIndex] == MeterDescription::kNoRequest)
        ++mState.infoIndex;
    setProgress(mState.infoIndex);
    if (mState.infoIndex < mState.infoList.size()) {
        const std::optional<QByteArray> request = cp1251::encode(mState.infoList[mState.infoIndex]);
        if (!request || !mDriver.sendReadCommand(*request)) {
            // Nothing more arrives for this session: it is closed and the session ends here.
            mDriver.closeSession();
            fail(SessionFailure::Kind::StartFailed, exchangemessages::kStatusSendError,
                 exchangemessages::writeFailed());
        }
        return;
    }
    mDriver.closeSession();
    mState.operation = Operation::None;
    mState.running = false;
    Q_EMIT waitDone();
    Q_EMIT informationDone(mState.infoMeterType, mState.infoList);
    Q_EMIT ended();
}

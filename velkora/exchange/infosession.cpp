// The information session: an open session in which the requests of the meter type's INFO
// section are read one by one, then shown in the information window.
#include "common/cp1251.h"
#include "valfmt/valfmt.h"
#include "velkora/exchange/exchangedriver.h"
#include "velkora/exchange/exchangehost.h"
#include "velkora/exchange/exchangemessages.h"
#include "velkora/exchange/mainexchange.h"
#include "velkora/exchange/tinfoform.h"
#include "velkora/exchange/tmonitorpanel.h"
#include "common/description/meterdescription.h"

#include <QMainWindow>

using Operation = ExchangeState::Operation;

namespace {

// Shown in place of an entry that was never requested, and compared against at the model entry so
// that no parenthesised value is added there.
const QString kNoData = QStringLiteral("нет данных");
// Index of the INFO entry whose raw value is shown in parentheses before its converted text.
constexpr int kModelEntry = 2;

// An answer line cut into its address (empty when the line has no '(') and its value without
// the closing parenthesis.
std::pair<QString, QString> splitAnswer(const QString &line) {
    // For example "1.8.0(12.5)" gives address "1.8.0" and value "12.5", while "abc" gives an empty
    // address and "abc".
    const qsizetype open = line.indexOf(QLatin1Char('('));
    QString value = open < 0 ? line : line.mid(open + 1);
    if (value.endsWith(QLatin1Char(')')))
        value.chop(1);
    return {open < 0 ? QString() : line.left(open), value};
}

} // namespace

// The operation becomes Information only when the session opens. The meter's later password
// request (EvPasswordRequest) then sees it and posts the event that starts infoSession.
void MainExchange::information() {
    mMonitor->clearText();
    if (mDriver->openSession(QByteArray()))
        mState.operation = Operation::Information;
    else
        mHost.errorBox(exchangemessages::writeFailed());
}

// Runs from the posted event. The meter type comes from the sign-on answer that signOnAnswer
// stored, so the description of that type supplies the requests.
void MainExchange::infoSession() {
    showWaitBox(exchangemessages::kWaitInformation, true);
    const MeterDescription description =
        MeterDescription::ofType(mHost.home(), mState.infoMeterType);
    if (!description.hasSection(u"INFO")) {
        mDriver->closeSession();
        hideWaitBox();
        mState.operation = Operation::None;
        mHost.errorBox(exchangemessages::noDataToRead());
        Q_EMIT exchangeEnded();
        return;
    }
    mState.infoList = description.info();
    // Starting at -1 lets the first infoStartRead increment to index 0.
    mState.infoIndex = -1;
    post(kInfoStartReadEvent);
}

void MainExchange::infoStartRead() {
    // A failure sets the operation to None, so a step that was already posted does nothing.
    if (mState.operation != Operation::Information)
        return;
    ++mState.infoIndex;
    // Entries equal to kNoRequest are skipped and keep that value, so the window shows them as
    // "нет данных".
    while (mState.infoIndex < mState.infoList.size() &&
           mState.infoList[mState.infoIndex] == MeterDescription::kNoRequest)
        ++mState.infoIndex;
    if (mState.infoIndex < mState.infoList.size()) {
        // The answer arrives as EvFinished. finished() stores it over this entry and posts the
        // next step.
        if (!mDriver->sendReadCommand(cp1251::encodeOrReplace(mState.infoList[mState.infoIndex]))) {
            hideWaitBox();
            mHost.errorBox(exchangemessages::writeFailed());
        }
        return;
    }
    mDriver->closeSession();
    hideWaitBox();
    mState.operation = Operation::None;
    showInformation();
    Q_EMIT exchangeEnded();
}

void MainExchange::showInformation() {
    const MeterDescription description =
        MeterDescription::ofType(mHost.home(), mState.infoMeterType);
    TInfoForm form(mHost.frame());
    form.setMeterType(mState.infoMeterType);
    const qsizetype last = mState.infoList.size() - 1;
    // The last entry goes through ReChangeListData as state lines instead of a field. The loop
    // stops at kFieldCount.
    for (qsizetype i = 0; i <= last && i < TInfoForm::kFieldCount; ++i) {
        const QString &entry = mState.infoList[i];
        auto [address, value] =
            splitAnswer(entry == MeterDescription::kNoRequest ? kNoData : entry);
        if (i == last) {
            QStringList lines{value};
            ReChangeListData(nullptr, description, address, lines);
            form.setStateLines(lines);
            continue;
        }
        // Without an address, the value itself is the key for the conversion.
        if (address.isEmpty())
            address = value;
        QString shown = value;
        ReChangeStrData(nullptr, description, address, shown);
        if (i == kModelEntry && value != kNoData)
            shown = QLatin1Char('(') + value + QStringLiteral(")    ") + shown;
        form.setField(int(i), shown);
    }
    mRunDialog(form);
}

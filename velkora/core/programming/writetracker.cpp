#include "velkora/core/programming/writetracker.h"

#include "common/cp1251.h"

#include <optional>

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

// The data set of a write frame, SOH "W1" STX data set ETX check; nothing for other frames.
std::optional<QByteArray> writeDataSet(QByteArrayView frame) {
    if (!frame.startsWith(QByteArrayView("\x01W1\x02")))
        return std::nullopt;
    const qsizetype end = frame.indexOf(kEtx);
    if (end < 0)
        return std::nullopt;
    return frame.sliced(4, end - 4).toByteArray();
}

} // namespace

WriteTracker::WriteTracker(QStringList requests) : mRequests(std::move(requests)) {
    for (const QString &request : std::as_const(mRequests))
        mDataSets.append(cp1251::encodeOrReplace(request));
    mStates.fill(State::Pending, mRequests.size());
    mReasons.resize(mRequests.size());
}

void WriteTracker::sent(QByteArrayView frame) {
    const std::optional<QByteArray> dataSet = writeDataSet(frame);
    if (!dataSet) {
        settle(false);
        mCurrent = -1;
        return;
    }
    // The driver sends a request again only after its first negative acknowledge. Any other
    // write frame is the next request, also when it reads the same as this one: a schedule
    // holds runs of equal points, each its own position in the meter.
    if (mCurrent >= 0 && !mResent && *dataSet == mDataSets.at(mCurrent) &&
        reply().startsWith(kNak)) {
        settle(true);
        mResent = true;
        mFrame = frame.toByteArray();
        return;
    }
    settle(false);
    mCurrent = -1;
    mResent = false;
    for (int i = mNext; i < mDataSets.size(); ++i) {
        if (mDataSets.at(i) == *dataSet) {
            mCurrent = i;
            mNext = i + 1;
            break;
        }
    }
    mFrame = frame.toByteArray();
}

void WriteTracker::received(QByteArrayView chunk) {
    if (mCurrent >= 0)
        mReply += chunk;
}

QByteArrayView WriteTracker::reply() const {
    QByteArrayView reply(mReply);
    // A line that echoes what the program sends gives the frame back first.
    if (!mFrame.isEmpty() && reply.startsWith(mFrame))
        reply = reply.sliced(mFrame.size());
    return reply;
}

WriteTracker::State WriteTracker::replyState(bool resent, QString *reason) const {
    const QByteArrayView reply = this->reply();
    if (reply.startsWith(kAck))
        return State::Accepted;
    const qsizetype error = reply.indexOf(QByteArrayView("(ERR"));
    if (reply.startsWith(kStx) && error >= 0) {
        const qsizetype close = reply.indexOf(')', error);
        *reason = cp1251::decode(reply.sliced(error, (close < 0 ? reply.size() : close) - error));
        return State::Refused;
    }
    // The driver gives a request up after its second negative acknowledge and goes on.
    if (reply.startsWith(kNak) && !resent) {
        *reason = QStringLiteral("<Нет описания>");
        return State::Refused;
    }
    // No answer yet, a single negative acknowledge or a break: not (yet) in the meter.
    return State::Pending;
}

void WriteTracker::settle(bool resent) {
    if (mCurrent < 0)
        return;
    QString reason;
    const State state = replyState(resent, &reason);
    if (state != State::Pending) {
        mStates[mCurrent] = state;
        mReasons[mCurrent] = reason;
    }
    mReply.clear();
}

WriteOutcome WriteTracker::outcome() const {
    // The request on the line when the exchange ended counts only with a complete answer.
    QList<State> states = mStates;
    QStringList reasons = mReasons;
    int unconfirmed = -1;
    if (mCurrent >= 0) {
        QString reason;
        const State state = replyState(false, &reason);
        const QByteArrayView reply = this->reply();
        if (state != State::Pending && !reply.startsWith(kNak)) {
            states[mCurrent] = state;
            reasons[mCurrent] = reason;
        } else if (state == State::Pending && !reply.startsWith(kNak) &&
                   !reply.startsWith(QByteArrayView("\x01"
                                                    "B0"))) {
            // Sent, and no answer came: the meter may have stored it before it fell silent.
            unconfirmed = mCurrent;
        }
    }
    WriteOutcome outcome;
    for (int i = 0; i < mRequests.size(); ++i) {
        if (i == unconfirmed) {
            outcome.unconfirmed.append(mRequests.at(i));
            continue;
        }
        switch (states.at(i)) {
        case State::Accepted:
            outcome.accepted.append(mRequests.at(i));
            break;
        case State::Refused:
            outcome.refused.append({mRequests.at(i), reasons.at(i)});
            break;
        case State::Pending:
            outcome.notWritten.append(mRequests.at(i));
            break;
        }
    }
    return outcome;
}

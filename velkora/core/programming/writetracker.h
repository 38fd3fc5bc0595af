#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// What became of the request lines of a write.
struct WriteOutcome {
    QStringList accepted;                       // acknowledged by the meter
    QList<std::pair<QString, QString>> refused; // request and reason ("(ERR15", "<Нет описания>")
    QStringList unconfirmed; // sent, but no answer came before the exchange ended: it may be in
                             // the meter (at most the one on the line)
    QStringList notWritten;  // never sent, or answered with a negative acknowledge or a break
};

// Follows a write on the line, frame by frame, to tell which request lines went into the meter
// when the exchange ends early (no answer, a line error, a break): the driver hands its failure
// list over only when a write completes. Fed with every frame the program sent and every chunk
// it received, as the exchange monitor sees them.
class WriteTracker {
public:
    explicit WriteTracker(QStringList requests);

    void sent(QByteArrayView frame);
    void received(QByteArrayView chunk);

    // The requests as they stand: those acknowledged or refused so far, and the rest, including
    // the one whose answer never came.
    WriteOutcome outcome() const;

    const QStringList &requests() const { return mRequests; }

private:
    enum class State { Pending, Accepted, Refused };
    void settle(bool resent);
    State replyState(bool resent, QString *reason) const;
    // The answer to the current frame so far, without the line's echo of it.
    QByteArrayView reply() const;

    QStringList mRequests;
    QList<QByteArray> mDataSets;
    QList<State> mStates;
    QStringList mReasons;
    QByteArray mFrame;
    QByteArray mReply;
    int mCurrent = -1;
    bool mResent = false; // the current request was sent again after a negative acknowledge
    int mNext = 0;
};

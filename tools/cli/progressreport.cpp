/*
 * Turns an exchange's host events into progress lines on standard error, each prefixed by the
 * meter's label. Sent frames and received chunks add to the byte counts. On a live terminal those
 * counts are redrawn in place on the last line, at most once per 200 ms, and the next printed line
 * first erases that partial line so the step or status takes its place. Final events print a
 * status together with the totals, and quiet mode prints nothing at all.
 */
#include "progressreport.h"

#include "common/cp1251.h"
#include "meterlink/meterlink.h"
#include "meterlink/speedtable.h"
#include "velkora/core/messages/exchangemessages.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Minimum gap between two redraws of the counters line, so a burst of chunk events does not flood
// the terminal.
constexpr qint64 kRedrawMs = 200;

// Hours are not padded, while minutes and seconds take two digits, and fractions of a second are
// dropped: 3725000 ms gives 1:02:05.
QString elapsedText(qint64 ms) {
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The status the control window shows at an exchange's final event.
QString finalStatus(int code) {
    // Codes with no final status give an empty string, which hostEvent takes as nothing to print.
    switch (code) {
    case EvFinished:
        return exchangemessages::kStatusDone;
    case EvNoAnswer:
        return exchangemessages::kStatusTimeout;
    case EvProtocolError:
        return exchangemessages::kStatusProtocolError;
    case EvReceiveError:
        return exchangemessages::kStatusReceiveError;
    default:
        return {};
    }
}

} // namespace

ProgressReport::ProgressReport(QString label, bool quiet, bool oneLineAtATime)
    : mLabel(std::move(label)), mQuiet(quiet), mLive(oneLineAtATime && isatty(STDERR_FILENO) == 1) {
    mClock.start();
}

void ProgressReport::step(const QString &text) {
    print(text);
}

void ProgressReport::hostEvent(const HostEvent &event) {
    switch (event.code) {
    case EvFrameSent:
        // Both counts add the length of each event's text.
        mSent += event.text.size();
        return showCounters();
    case EvChunkReceived:
        mReceived += event.text.size();
        return showCounters();
    case EvSignOnAnswer:
        return print(QStringLiteral("Тип счетчика: ") + cp1251::decode(event.text));
    case EvSpeed:
        // Printed only for a valid table entry that differs from the last one shown, so a repeated
        // speed event prints once.
        if (speedtable::isValid(event.value) && event.value != mSpeed) {
            mSpeed = event.value;
            print(QStringLiteral("Рабочая скорость: ") +
                  QString::number(speedtable::baudOf(event.value)));
        }
        return;
    default:
        break;
    }
    // Each answer of a session ends with 410; the session itself ends when its caller says so.
    const QString status = event.code == EvFinished && mSession ? QStringLiteral("Ответ получен")
                                                                : finalStatus(event.code);
    if (!status.isEmpty())
        print(status + QStringLiteral(". ") + counters());
}

void ProgressReport::print(const QString &text) {
    if (mQuiet)
        return;
    // The carriage return and erase-line sequence are sent only after a counters line was drawn,
    // so ordinary lines in a file or pipe carry no escape codes.
    const char *clear = mLive && mCountersShown ? "\r\x1b[2K" : "";
    mCountersShown = false;
    std::fprintf(stderr, "%s%s: %s\n", clear, mLabel.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void ProgressReport::showCounters() {
    if (mQuiet || !mLive)
        return;
    const qint64 now = mClock.elapsed();
    // The first redraw always happens because mLastShownMs starts at -1; after that an event 150
    // ms past the previous draw is skipped and one 200 ms past it is drawn.
    if (mLastShownMs >= 0 && now - mLastShownMs < kRedrawMs)
        return;
    mLastShownMs = now;
    mCountersShown = true;
    // No newline here, so the next redraw or print overwrites this line.
    std::fprintf(stderr, "\r\x1b[2K%s: %s", mLabel.toLocal8Bit().constData(),
                 counters().toLocal8Bit().constData());
    std::fflush(stderr);
}

QString ProgressReport::counters() const {
    return QStringLiteral("Передано байт: %1, Принято байт: %2, Прошло времени: %3")
        .arg(mSent)
        .arg(mReceived)
        .arg(elapsedText(mClock.elapsed()));
}

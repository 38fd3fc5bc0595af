#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

// A journal of the line beside the exchange monitor: every frame sent, every chunk received and
// every note with the time it came, kept as the lines of a trace (meterlink/traceline.h) that
// velkora-metersim --replay plays. Its clock starts with the first record after it was made or
// cleared. No window, no file: the caller saves text().
class ExchangeTrace {
public:
    // `clockMs`: a monotonic clock in milliseconds (a steady clock when not given).
    explicit ExchangeTrace(std::function<qint64()> clockMs = {});

    void frameSent(QByteArrayView frame);
    void chunkReceived(QByteArrayView chunk);
    void note(QStringView text);
    // Forgets every record; the next one starts the clock again.
    void clear();

    bool isEmpty() const { return mText.isEmpty(); }
    // The whole trace, UTF-8, each line ended by LF.
    const QByteArray &text() const { return mText; }

private:
    // Milliseconds since the first record (0 for the first one).
    qint64 sinceStartMs();
    void append(const QString &line);

    std::function<qint64()> mClockMs;
    qint64 mStartMs = -1;
    QByteArray mText;
};

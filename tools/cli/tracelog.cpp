/*
 * Writes a timed trace of a meter exchange to a file. open() truncates the file and starts the
 * elapsed clock. After that, each sent frame or received chunk becomes a byte line, and every
 * other event becomes a note line. Each line is flushed as soon as it is written, and calls made
 * before a successful open() write nothing.
 */
#include "tracelog.h"

#include "meterlink/meterlink.h"
#include "meterlink/traceline.h"

#include <QTime>

bool TraceLog::open(const QString &path) {
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    mClock.start();
    return true;
}

void TraceLog::note(const QString &text) {
    // Each note line has the wall-clock time and the milliseconds since open().
    writeLine(TraceLine::ofNote(QTime::currentTime(), mClock.elapsed(), text));
}

void TraceLog::exchangeBegun() {
    note(QStringLiteral("begun"));
}

void TraceLog::exchangeEnded() {
    note(QStringLiteral("ended"));
}

void TraceLog::hostEvent(const HostEvent &event) {
    switch (event.code) {
    case EvFrameSent:
        return writeLine(TraceLine::ofBytes(QTime::currentTime(), mClock.elapsed(),
                                            TraceLine::Mark::Sent, event.text));
    case EvChunkReceived:
        return writeLine(TraceLine::ofBytes(QTime::currentTime(), mClock.elapsed(),
                                            TraceLine::Mark::Received, event.text));
    default:
        // Any other event is noted as its code and value, e.g. "300 5".
        return note(QString::number(event.code) + QLatin1Char(' ') + QString::number(event.value));
    }
}

void TraceLog::writeLine(const QString &line) {
    if (!mFile.isOpen())
        return;
    mFile.write((line + QLatin1Char('\n')).toUtf8());
    // Flushing each line keeps the trace written up to the last event even if the process ends
    // abruptly.
    mFile.flush();
}

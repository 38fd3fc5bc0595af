#pragma once

#include "exchangeobserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

// The trace file of --trace: every frame sent (">") and chunk received ("<") as the exchange
// monitor shows them, one a line with the wall-clock time and the time since the trace began;
// control characters are written by name (<STX>, <CR>). Other driver events follow as comment
// lines ("# 300 5"). UTF-8; the line format is TraceLine's (meterlink/traceline.h).
class TraceLog : public ExchangeObserver {
public:
    // Replaces the file; false (reason in errorString()) when it cannot be created.
    bool open(const QString &path);
    QString errorString() const { return mFile.errorString(); }
    bool isOpen() const { return mFile.isOpen(); }

    // A comment line: what the following frames belong to.
    void note(const QString &text);
    void hostEvent(const HostEvent &event) override;
    void exchangeBegun() override;
    void exchangeEnded() override;

private:
    void writeLine(const QString &line);

    QFile mFile;
    QElapsedTimer mClock;
};

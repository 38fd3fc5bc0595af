#pragma once

#include "metersim/linethread.h"
#include "metersim/replayengine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <QString>

class SerialLine;

// A recorded exchange played again on a new pseudo-terminal (or a TCP port) from a thread of its
// own, so that a customer's failing session runs on a developer's machine:
//   ReplayMeter replay(trace, -1, report);
//   const QString device = replay.start();  // the path a host opens; empty on failure
// `report` is called (on the replay's thread) once, with the first difference.
class ReplayMeter {
public:
    using Report = std::function<void(const QString &)>;

    ReplayMeter(ReplayTrace trace, int tcpPort, Report report);
    ~ReplayMeter();
    ReplayMeter(const ReplayMeter &) = delete;
    ReplayMeter &operator=(const ReplayMeter &) = delete;

    QString start();
    void stop();
    QString error() const { return mError; }
    bool matching() const;
    QString mismatch() const;
    int framesMatched() const;

private:
    void run();
    void serve(bool readable);

    ReplayEngine mEngine;
    int mTcpPort;
    Report mReport;
    QString mError;
    mutable std::mutex mMutex;
    std::unique_ptr<SerialLine> mIo;
    LineThread mThread;
    qint64 mStartNs = 0;
    bool mReported = false;
};

#pragma once

#include "metersim/framelog.h"
#include "metersim/meterconfig.h"
#include "metersim/meterengine.h"

#include <memory>
#include <mutex>
#include <QString>
#include <thread>

class SimulatedMeter;
class SimulatedCollector;

struct VirtualMeterOptions {
    QString type = QStringLiteral("kx410v6_3"); // a table of config/Params; DCU4100: collector
    QString tablesFolder;                       // empty: ParamTable::defaultFolder()
    QString device;                             // empty: a new pseudo-terminal
    QString link;                               // a symbolic link kept to the device path
    QString stateFile;                          // values and clock kept between runs
    bool clockFromSystem = false;               // start the clock at the computer's time
    MeterConfig config;
    FrameLog::Sink logSink; // called on the meter's own thread for every log entry
};

// A virtual meter serving a line from a thread of its own, for tests, tools and the program
// velkora-metersim:
//   VirtualMeter meter(options);
//   const QString device = meter.start();   // the path a host opens; empty on failure
//   ... the host talks to it ...
//   meter.stop();                           // also done by the destructor
// The accessors may be called from any thread while it runs; times are microseconds since
// start() (the clock of the frame log).
class VirtualMeter {
public:
    explicit VirtualMeter(VirtualMeterOptions options);
    ~VirtualMeter();
    VirtualMeter(const VirtualMeter &) = delete;
    VirtualMeter &operator=(const VirtualMeter &) = delete;

    // Loads the table and the state file, opens the line and starts serving. Returns the device
    // path, or an empty text with the reason in error().
    QString start();
    void stop();
    bool isRunning() const { return mThread.joinable(); }
    QString error() const { return mError; }

    MeterEngine::State state() const;
    int speedIndex() const;
    bool passwordAccepted() const;
    std::optional<QList<QByteArray>> values(QByteArrayView address) const;
    QList<QByteArray> passwordBlock() const; // collector only, else empty
    QList<QByteArray> templateBlock() const;
    QList<FrameLog::Entry> frames() const;
    void clearFrames();
    void setFaults(FaultPlan faults);
    qint64 nowUs() const;

private:
    QString load();
    void run();
    void serve(bool readable);
    void saveState();

    VirtualMeterOptions mOptions;
    QString mError;
    mutable std::mutex mMutex;
    std::unique_ptr<SimulatedMeter> mMeter;
    SimulatedCollector *mCollector = nullptr;
    LinePacer mLine;
    FrameLog mLog;
    std::unique_ptr<MeterEngine> mEngine;
    std::unique_ptr<class SerialLine> mIo;
    std::thread mThread;
    int mWake[2] = {-1, -1};
    qint64 mStartNs = 0;
    quint64 mSavedRevision = 0;
};

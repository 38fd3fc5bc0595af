#pragma once

#include "metersim/framelog.h"
#include "metersim/linethread.h"
#include "metersim/meterconfig.h"
#include "metersim/meterengine.h"

#include <memory>
#include <mutex>
#include <QString>

class SimulatedMeter;
class SimulatedCollector;

struct VirtualMeterOptions {
    QString type = QStringLiteral("kx410v6_3"); // a table of config/Params; DCU4100: collector
    QString tablesFolder;                       // empty: ParamTable::defaultFolder()
    QString device;                             // empty: a new pseudo-terminal
    int tcpPort = -1;        // 0..65535: listen on 127.0.0.1 there instead (0: any free port)
    bool softParity = false; // 7E1 carried as 8N1: the parity bit made and checked by the meter
    // With pacing: the host's bytes, which a pseudo-terminal hands over at once, count as
    // arrived only after their line time too, as on a wire (the benchmarks' line model).
    bool pacedInput = false;
    QString link;      // a symbolic link kept to the device path (see VirtualMeter::start)
    QString stateFile; // values and clock kept between runs
    // The device identifier (IDPAS) and serial number (SNUMB) instead of the table's; empty: the
    // table's.
    QByteArray identifier;
    QByteArray serialNumber;
    bool clockFromSystem = false; // start the clock at the computer's time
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
    // path, or an empty text with the reason in error(). With a link path, a symbolic link there
    // names the device while the meter runs. An earlier run's link (a symbolic link to a
    // pseudo-terminal or to the device served) is replaced; anything else at that path (a file,
    // a folder, another link) is never touched: the start fails instead.
    QString start();
    void stop();
    bool isRunning() const { return mThread.isRunning(); }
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
    // Bytes of answers the line has not taken yet (a host that reads slowly).
    qsizetype pendingOutput() const;

    // A host that takes no byte for this long has stopped reading: what is left of the answer is
    // dropped (logged as skipped), as a real line loses what nobody listens to.
    static constexpr qint64 kStalledOutputUs = 10'000'000;

private:
    QString load();
    void run();
    void serve(bool readable);
    void writeOutput();
    // The time the meter takes `received` to have arrived (now, or later on a paced line).
    qint64 arrivalOf(const QByteArray &received);
    void saveState();
    QString makeLink(const QString &device);
    void removeLink();
    // Undoes what a start that failed had set up (the link, the line): the empty device path.
    QString failedStart();

    VirtualMeterOptions mOptions;
    QString mError;
    mutable std::mutex mMutex;
    std::unique_ptr<SimulatedMeter> mMeter;
    SimulatedCollector *mCollector = nullptr;
    LinePacer mLine;
    FrameLog mLog;
    std::unique_ptr<MeterEngine> mEngine;
    std::unique_ptr<class SerialLine> mIo;
    // Answers handed over by the pacer that the line has not taken yet: written as the host
    // reads, never dropped while it does.
    QList<LinePacer::Chunk> mOutput;
    qsizetype mOutputSent = 0; // bytes of mOutput.front() already written
    qint64 mOutputProgressUs = 0;
    QString mLinkTarget; // the device the link made by start() names
    LineThread mThread;
    qint64 mStartNs = 0;
    // Paced lines: when the host's bytes received so far have finished arriving (10 bits a
    // character at the meter's speed), since a pseudo-terminal hands them over at once.
    bool mPacedInput = false;
    qint64 mInputFreeUs = 0;
    quint64 mSavedRevision = 0;
};

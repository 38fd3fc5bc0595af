/*
 * Runs one simulated meter or collector from a thread of its own, on a serial device, a
 * pseudo-terminal or a TCP port. start() loads the parameter table and the optional state file,
 * opens the line, builds the engine over the pacer and the frame log, and then hands run() to the
 * thread. stop() ends the thread and removes the link. Each pass of run() waits for input, for
 * room to write, or for the next pacer or engine deadline, and then serve() does the work. While
 * the thread runs, the meter, engine, pacer, log and output queue are touched only under mMutex,
 * so the accessors may be called from other threads.
 */
#include "metersim/virtualmeter.h"

#include "metersim/serialline.h"
#include "metersim/simulatedcollector.h"
#include "metersim/statefile.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <poll.h>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace {

// Uses the steady clock, so the times taken from it keep rising even when the system clock is set
// back.
qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A table of this type gets a SimulatedCollector instead of a plain SimulatedMeter, and mCollector
// then points at it for the collector-only accessors.
const QByteArray CollectorType = QByteArrayLiteral("DCU4100");

// While output waits for the host, the loop looks at least this often whether the host has
// stopped reading.
constexpr qint64 OutputCheckUs = 200000;

} // namespace

VirtualMeter::VirtualMeter(VirtualMeterOptions options) : mOptions(std::move(options)) {}

// stop() also removes the link this meter made and closes the line.
VirtualMeter::~VirtualMeter() {
    stop();
}

// Counts from mStartNs, which start() sets just before the thread starts; before the first start()
// it counts from the steady clock's epoch.
qint64 VirtualMeter::nowUs() const {
    return (monotonicNs() - mStartNs) / 1000;
}

// The identifier and serial number replace the table's values before the meter is built, the clock
// is set next, and the state file is applied last, after both.
QString VirtualMeter::load() {
    const QString folder =
        mOptions.tablesFolder.isEmpty() ? ParamTable::defaultFolder() : mOptions.tablesFolder;
    ParamTable::Result loaded = ParamTable::load(ParamTable::pathOf(folder, mOptions.type));
    if (!loaded.table)
        return loaded.error;
    if (!mOptions.identifier.isEmpty())
        loaded.table->replaceValues("IDPAS", {mOptions.identifier});
    if (!mOptions.serialNumber.isEmpty())
        loaded.table->replaceValues("SNUMB", {mOptions.serialNumber});
    if (loaded.table->type() == CollectorType) {
        auto collector = std::make_unique<SimulatedCollector>(std::move(*loaded.table), folder, 0);
        mCollector = collector.get();
        mMeter = std::move(collector);
    } else {
        mMeter = std::make_unique<SimulatedMeter>(std::move(*loaded.table), 0);
    }
    if (mOptions.clockFromSystem) {
        // The local wall time is handed to the clock as UTC, so 14:05 local becomes 14:05 on the
        // meter, with no zone shift.
        const QDateTime local = QDateTime::currentDateTime();
        mMeter->clock().set(QDateTime(local.date(), local.time(), Qt::UTC), 0);
    }
    if (!mOptions.stateFile.isEmpty()) {
        const QString failed = StateFile(mOptions.stateFile).load(*mMeter, 0);
        if (!failed.isEmpty())
            return failed;
    }
    // Marks the loaded state as saved, so saveState() writes only after the meter's revision
    // changes.
    mSavedRevision = mMeter->revision();
    return {};
}

QString VirtualMeter::start() {
    stop();
    mError = load();
    mIo = std::make_unique<SerialLine>();
    if (mError.isEmpty()) {
        // A port of 0 or more wins over a device, and an empty device means a new pseudo-terminal;
        // the link is made only once a line is open, since it needs the line's path.
        const bool opened = mOptions.tcpPort >= 0 ? mIo->openTcp(quint16(mOptions.tcpPort), &mError)
                            : mOptions.device.isEmpty() ? mIo->openPty(&mError)
                                                        : mIo->openDevice(mOptions.device, &mError);
        mIo->setSoftParity(mOptions.softParity);
        if (opened && !mOptions.link.isEmpty())
            mError = makeLink(mIo->path());
    }
    if (!mError.isEmpty())
        return failedStart();
    MeterConfig config = mOptions.config;
    // A real device paces its own bytes; pacing them again would double the time.
    config.pacing = config.pacing && (mIo->isPty() || mIo->isTcp());
    // Paced input applies only where pacing stays on, so a real device never gets it.
    mPacedInput = config.pacing && mOptions.pacedInput;
    // Each start begins with an empty pacer, output queue and log, so nothing from an earlier run
    // reaches the new host.
    mInputFreeUs = 0;
    mLine = LinePacer();
    mOutput.clear();
    mOutputSent = 0;
    mLog.clear();
    mLog.setSink(mOptions.logSink);
    mEngine = std::make_unique<MeterEngine>(*mMeter, config, mLine, mLog);
    mStartNs = monotonicNs();
    if (!mThread.start([this] { run(); })) {
        mError = QStringLiteral("cannot start the meter thread");
        return failedStart();
    }
    return mIo->path();
}

QString VirtualMeter::failedStart() {
    removeLink();
    mIo.reset();
    return {};
}

// Does nothing when the thread is not running; after a failed start, failedStart() has already
// dropped the link and the line.
void VirtualMeter::stop() {
    if (!mThread.isRunning())
        return;
    mThread.stop();
    removeLink();
    mIo.reset();
}

// Replaces only a symbolic link into /dev/pts/ or one to this very device; a path with nothing at
// it gets a new link.
QString VirtualMeter::makeLink(const QString &device) {
    const QString &link = mOptions.link;
    const QFileInfo existing(link);
    if (existing.isSymLink()) {
        const QString target = existing.symLinkTarget();
        if (!target.startsWith(QStringLiteral("/dev/pts/")) && target != device)
            return QStringLiteral("%1: a link to %2, not to a serial line; not replaced")
                .arg(link, target);
    } else if (existing.exists()) {
        return QStringLiteral("%1: exists and is not a link to a serial line; not replaced")
            .arg(link);
    }
    // Made beside it and renamed over the earlier run's link, so no moment is without one.
    const QString made = link + QStringLiteral(".new-") + QString::number(::getpid());
    QFile::remove(made);
    if (!QFile::link(device, made) ||
        ::rename(QFile::encodeName(made).constData(), QFile::encodeName(link).constData()) != 0) {
        QFile::remove(made);
        return QStringLiteral("%1: cannot make the link").arg(link);
    }
    // Remembered so that removeLink() deletes the link only while it still points here.
    mLinkTarget = device;
    return {};
}

void VirtualMeter::removeLink() {
    // Only the link this meter made, and only while it still names this meter's device.
    const QFileInfo link(mOptions.link);
    if (!mLinkTarget.isEmpty() && link.isSymLink() && link.symLinkTarget() == mLinkTarget)
        QFile::remove(mOptions.link);
    // Cleared in every case, so a second call removes nothing.
    mLinkTarget.clear();
}

void VirtualMeter::run() {
    for (;;) {
        // A pass sleeps for at most one second, and for less when something is due. For example,
        // with a pacer chunk due at 5300 µs and the time now 5000 µs, it waits 300 µs; a deadline
        // already passed gives 0.
        qint64 waitUs = 1000000;
        short events = POLLIN;
        {
            std::lock_guard lock(mMutex);
            const qint64 now = nowUs();
            for (const auto due : {mLine.nextDue(), mEngine->deadline()}) {
                if (due)
                    waitUs = std::min(waitUs, std::max<qint64>(0, *due - now));
            }
            if (!mOutput.isEmpty()) {
                // While answers wait, the loop wakes at least this often, so the stall check in
                // writeOutput() runs even when the host reads nothing.
                waitUs = std::min(waitUs, OutputCheckUs);
                events |= POLLOUT;
            }
        }
        // Waits outside the lock, so the accessors are not blocked while the thread sleeps; no
        // result ends the loop, and the state is then saved one last time.
        const std::optional<short> came = mThread.wait(mIo->fd(), events, waitUs);
        if (!came)
            break;
        // serve() runs on every wake-up, timeouts included, so deadlines and paced chunks move on
        // even with no input.
        serve(*came & POLLIN);
    }
    std::lock_guard lock(mMutex);
    saveState();
}

void VirtualMeter::serve(bool readable) {
    std::lock_guard lock(mMutex);
    QByteArray received;
    if (readable && !mIo->readAvailable(&received)) {
        mLog.add(FrameLog::Direction::Skipped, nowUs(), {}, QStringLiteral("line read failed"));
        usleep(10000); // a failing line reports itself readable again at once: do not spin
    }
    // An empty read is still handed over, and then the engine is ticked to now, so it sees the new
    // bytes before its deadlines.
    mEngine->receive(received, arrivalOf(received));
    mEngine->tick(nowUs());
    for (LinePacer::Chunk &chunk : mLine.take(nowUs())) {
        // The stall timer starts when the queue goes from empty to waiting, so it counts from the
        // moment the answer first waited.
        if (mOutput.isEmpty())
            mOutputProgressUs = nowUs();
        mOutput.append(std::move(chunk));
    }
    writeOutput();
    // Between answers the line listens at the speed of the session (300 baud at the start).
    if (mLine.isIdle() && mOutput.isEmpty())
        mIo->setSpeed(mEngine->speedIndex());
    // Called after every pass; it writes only when the revision has changed.
    saveState();
}

qint64 VirtualMeter::arrivalOf(const QByteArray &received) {
    const qint64 now = nowUs();
    if (!mPacedInput || received.isEmpty())
        return now;
    // On a wire the meter has the host's frame only when its last bit has come in: the host's
    // bytes take their line time as the meter's own do.
    mInputFreeUs = std::max(now, mInputFreeUs) +
                   received.size() * LinePacer::byteTimeUs(mEngine->speedIndex());
    return mInputFreeUs;
}

// Writes the head chunk from mOutputSent onward for as long as the line takes bytes. A failed
// write drops that chunk, logs it, and goes on with the next chunk.
void VirtualMeter::writeOutput() {
    while (!mOutput.isEmpty()) {
        const LinePacer::Chunk &head = mOutput.front();
        // A chunk leaves at its own speed, once the one before has left whole.
        if (mOutputSent == 0)
            mIo->setSpeed(head.speedIndex);
        const qsizetype written = mIo->writeSome(QByteArrayView(head.bytes).sliced(mOutputSent));
        if (written < 0) {
            mLog.add(FrameLog::Direction::Skipped, nowUs(), head.bytes.sliced(mOutputSent),
                     QStringLiteral("line write failed"));
            mOutput.removeFirst();
            mOutputSent = 0;
            continue;
        }
        // Only a write that takes bytes resets the stall timer; one that takes nothing leaves it
        // running.
        if (written > 0)
            mOutputProgressUs = nowUs();
        mOutputSent += written;
        if (mOutputSent < head.bytes.size())
            break; // the line is full: the rest goes when the host has read (POLLOUT)
        mOutput.removeFirst();
        mOutputSent = 0;
    }
    // For example, with the last byte taken at 2 s and a check at 12.1 s, 10.1 s is over the 10 s
    // limit, so all that remains goes into one skipped log entry.
    if (!mOutput.isEmpty() && nowUs() - mOutputProgressUs > kStalledOutputUs) {
        QByteArray rest = mOutput.front().bytes.sliced(mOutputSent);
        for (qsizetype i = 1; i < mOutput.size(); ++i)
            rest += mOutput[i].bytes;
        mLog.add(FrameLog::Direction::Skipped, nowUs(), rest,
                 QStringLiteral("the host stopped reading"));
        mOutput.clear();
        mOutputSent = 0;
    }
}

void VirtualMeter::saveState() {
    if (mOptions.stateFile.isEmpty() || mMeter->revision() == mSavedRevision)
        return;
    // Recorded before writing, so a failed save is logged once and is not retried until the meter
    // changes again.
    mSavedRevision = mMeter->revision();
    const QString failed = StateFile(mOptions.stateFile).save(*mMeter, nowUs());
    if (!failed.isEmpty())
        mLog.add(FrameLog::Direction::Skipped, nowUs(), {}, failed);
}

qsizetype VirtualMeter::pendingOutput() const {
    std::lock_guard lock(mMutex);
    // Starts below zero so the part of the head chunk already written is not counted: chunks of 10
    // and 5 bytes with 4 sent give 11.
    qsizetype bytes = -mOutputSent;
    for (const LinePacer::Chunk &chunk : mOutput)
        bytes += chunk.bytes.size();
    return bytes;
}

MeterEngine::State VirtualMeter::state() const {
    std::lock_guard lock(mMutex);
    // Before the first start() there is no engine, so the start state is reported.
    return mEngine ? mEngine->state() : MeterEngine::State::Start;
}

int VirtualMeter::speedIndex() const {
    std::lock_guard lock(mMutex);
    return mEngine ? mEngine->speedIndex() : 0;
}

bool VirtualMeter::passwordAccepted() const {
    std::lock_guard lock(mMutex);
    return mEngine && mEngine->passwordAccepted();
}

std::optional<QList<QByteArray>> VirtualMeter::values(QByteArrayView address) const {
    std::lock_guard lock(mMutex);
    return mMeter ? mMeter->values(address, nowUs()) : std::nullopt;
}

QList<QByteArray> VirtualMeter::passwordBlock() const {
    std::lock_guard lock(mMutex);
    // mCollector is null for plain meter tables, which gives the empty list.
    return mCollector ? mCollector->passwordBlock() : QList<QByteArray>();
}

QList<QByteArray> VirtualMeter::templateBlock() const {
    std::lock_guard lock(mMutex);
    return mCollector ? mCollector->templateBlock() : QList<QByteArray>();
}

QList<FrameLog::Entry> VirtualMeter::frames() const {
    std::lock_guard lock(mMutex);
    return mLog.entries();
}

void VirtualMeter::clearFrames() {
    std::lock_guard lock(mMutex);
    mLog.clear();
}

void VirtualMeter::setFaults(FaultPlan faults) {
    std::lock_guard lock(mMutex);
    // Faults set before the first start() are dropped, as there is no engine yet to take them.
    if (mEngine)
        mEngine->setFaults(std::move(faults));
}

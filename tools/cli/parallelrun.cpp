#include "parallelrun.h"

#include <atomic>
#include <memory>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <vector>

namespace parallelrun {

namespace {

// The meters whose exchanges have ended, for the thread that writes the outputs in port order.
class Finished {
public:
    explicit Finished(size_t count) : mDone(count, false) {}
    void mark(size_t index) {
        const QMutexLocker lock(&mMutex);
        mDone[index] = true;
        mChanged.wakeAll();
    }
    void waitFor(size_t index) {
        QMutexLocker lock(&mMutex);
        while (!mDone[index])
            mChanged.wait(&mMutex);
    }

private:
    QMutex mMutex;
    QWaitCondition mChanged;
    std::vector<bool> mDone;
};

} // namespace

QList<MeterSummary> run(const CliOptions &options, const QString &home, ReportWriter &reports,
                        OutputNames &names, const QStringList &ports, int lines) {
    QList<MeterSummary> summaries;
    const size_t count = size_t(ports.size());
    if (lines <= 1 || count <= 1) {
        for (const QString &port : ports)
            summaries.append(MeterRun(options, home, reports, names).run(port));
        return summaries;
    }
    std::vector<std::unique_ptr<MeterRun>> runs;
    for (size_t i = 0; i < count; ++i)
        runs.push_back(std::make_unique<MeterRun>(options, home, reports, names, int(i)));
    // Files only, and no report (the report engine and its element modules stay on this thread):
    // each line thread writes its meter's files itself, the names claimed in port order.
    const bool outputsOnLines =
        options.reportFile.isEmpty() && options.command != CliCommand::DcuRead;
    Finished finished(count);
    std::vector<MeterSummary> done(count);
    std::atomic<size_t> next{0};
    // Each line thread takes the next port in order, so the port the outputs wait for is always
    // being spoken to or done. Qt starts the threads: a link needs Qt's timers and notifiers.
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t t = 0; t < std::min(count, size_t(lines)); ++t) {
        threads.emplace_back(QThread::create([&] {
            for (size_t i = next++; i < count; i = next++) {
                if (outputsOnLines) {
                    runs[i]->claimInTurn();
                    done[i] = runs[i]->run(ports[qsizetype(i)]);
                    runs[i].reset();
                } else {
                    runs[i]->exchange(ports[qsizetype(i)]);
                }
                finished.mark(i);
            }
        }));
        threads.back()->start();
    }
    for (size_t i = 0; i < count; ++i) {
        finished.waitFor(i);
        if (outputsOnLines) {
            summaries.append(done[i]);
            continue;
        }
        summaries.append(runs[i]->complete());
        runs[i].reset();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    return summaries;
}

} // namespace parallelrun

// velkora-metersim: a virtual meter (or the DCU4100 collector) on a pseudo-terminal or a serial
// device, for running Velkora and its tests without a meter.
#include "common/safefile.h"
#include "metersim/meterfleet.h"
#include "metersim/metersimoptions.h"
#include "metersim/replaymeter.h"
#include "metersim/virtualmeter.h"

#include <csignal>
#include <cstdio>
#include <mutex>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

void complain(const QString &text) {
    std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(text));
}

// Starts `meter` (a VirtualMeter or a ReplayMeter), tells its device on standard output and
// serves until SIGINT or SIGTERM; false when it did not start (told on standard error).
template <class Meter> bool serveUntilStopped(Meter &meter, const sigset_t &stopSignals) {
    const QString device = meter.start();
    if (device.isEmpty()) {
        complain(meter.error());
        return false;
    }
    std::printf("%s\n", qPrintable(device));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    meter.stop();
    return true;
}

// --replay: the recorded answers of a trace; the exit code 1 tells that a host frame differed.
int replay(const ReplayTrace &trace, const MeterSimOptions &options, const sigset_t &stopSignals) {
    ReplayMeter meter(trace, options.meter.tcpPort, complain);
    if (!serveUntilStopped(meter, stopSignals))
        return 1;
    if (meter.matching())
        complain(QStringLiteral("every host frame as recorded"));
    return meter.matching() ? 0 : 1;
}

// --count N: N meters, their devices on standard output one a line (a ports file for
// velkora-cli), each with its identifier and serial number on standard error.
int serveFleet(const MeterSimOptions &options, QFile &logFile, const sigset_t &stopSignals) {
    MeterFleet fleet(options.meter, options.count, options.sameIdentifier);
    std::mutex logMutex;
    if (logFile.isOpen())
        fleet.setLog([&](int meter, const FrameLog::Entry &entry) {
            const std::lock_guard lock(logMutex);
            logFile.write((QStringLiteral("[%1] ").arg(meter + 1) + FrameLog::format(entry) +
                           QLatin1Char('\n'))
                              .toUtf8());
            logFile.flush();
        });
    const QStringList devices = fleet.start();
    if (devices.isEmpty()) {
        complain(fleet.error());
        return 1;
    }
    for (int k = 0; k < devices.size(); ++k) {
        std::fprintf(stderr, "velkora-metersim: %s: identifier %s, serial number %s\n",
                     qPrintable(devices[k]), fleet.identifier(k).constData(),
                     fleet.serialNumber(k).constData());
        std::printf("%s\n", qPrintable(devices[k]));
    }
    std::fflush(stderr);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    fleet.stop();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    failWritesAtFileSizeLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkora-metersim"));
    QString error;
    std::optional<MeterSimOptions> options = MeterSimOptions::parse(app.arguments(), &error);
    if (!options) {
        complain(error);
        return 2;
    }
    if (!options->help.isEmpty()) {
        std::printf("%s", qPrintable(options->help));
        return 0;
    }
    // The trace is read while SIGINT and SIGTERM still end the program at once.
    std::optional<ReplayTrace> trace;
    if (!options->replayTrace.isEmpty()) {
        ReplayTrace::Result loaded = ReplayTrace::load(options->replayTrace);
        if (!loaded.trace) {
            complain(loaded.error);
            return 2;
        }
        trace = std::move(loaded.trace);
    }
    // Stop cleanly on SIGINT/SIGTERM: the signals wait for sigwait() below, so the link and the
    // state file are handled by stop().
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (trace)
        return replay(*trace, *options, stopSignals);

    QFile logFile(options->logPath);
    if (!options->logPath.isEmpty()) {
        const bool opened = options->logPath == QStringLiteral("-")
                                ? logFile.open(stderr, QIODevice::WriteOnly)
                                : logFile.open(QIODevice::WriteOnly | QIODevice::Append);
        if (!opened) {
            complain(options->logPath + QStringLiteral(": ") + logFile.errorString());
            return 1;
        }
    }
    if (options->count > 1)
        return serveFleet(*options, logFile, stopSignals);
    if (logFile.isOpen()) {
        options->meter.logSink = [&logFile](const FrameLog::Entry &entry) {
            logFile.write((FrameLog::format(entry) + QLatin1Char('\n')).toUtf8());
            logFile.flush();
        };
    }
    VirtualMeter meter(options->meter);
    return serveUntilStopped(meter, stopSignals) ? 0 : 1;
}

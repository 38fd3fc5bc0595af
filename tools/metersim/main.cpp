// velkora-metersim: a virtual meter (or the DCU4100 collector) on a pseudo-terminal or a serial
// device, for running Velkora and its tests without a meter.
#include "metersim/metersimoptions.h"
#include "metersim/replaymeter.h"
#include "metersim/virtualmeter.h"

#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// --replay: the recorded answers of a trace; the exit code 1 tells that a host frame differed.
int replay(const MeterSimOptions &options, const sigset_t &stopSignals) {
    const ReplayTrace::Result loaded = ReplayTrace::load(options.replayTrace);
    if (!loaded.trace) {
        std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(loaded.error));
        return 2;
    }
    ReplayMeter meter(*loaded.trace, options.meter.tcpPort, [](const QString &difference) {
        std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(difference));
    });
    const QString device = meter.start();
    if (device.isEmpty()) {
        std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(meter.error()));
        return 1;
    }
    std::printf("%s\n", qPrintable(device));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    meter.stop();
    if (meter.matching())
        std::fprintf(stderr, "velkora-metersim: every host frame as recorded\n");
    return meter.matching() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkora-metersim"));
    QString error;
    std::optional<MeterSimOptions> options = MeterSimOptions::parse(app.arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(error));
        return 2;
    }
    if (!options->help.isEmpty()) {
        std::printf("%s", qPrintable(options->help));
        return 0;
    }
    // Stop cleanly on SIGINT/SIGTERM: the signals wait for sigwait() below, so the link and the
    // state file are handled by stop().
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!options->replayTrace.isEmpty())
        return replay(*options, stopSignals);

    QFile logFile(options->logPath);
    if (!options->logPath.isEmpty()) {
        const bool opened = options->logPath == QStringLiteral("-")
                                ? logFile.open(stderr, QIODevice::WriteOnly)
                                : logFile.open(QIODevice::WriteOnly | QIODevice::Append);
        if (!opened) {
            std::fprintf(stderr, "velkora-metersim: %s: %s\n", qPrintable(options->logPath),
                         qPrintable(logFile.errorString()));
            return 1;
        }
        options->meter.logSink = [&logFile](const FrameLog::Entry &entry) {
            logFile.write((FrameLog::format(entry) + QLatin1Char('\n')).toUtf8());
            logFile.flush();
        };
    }
    VirtualMeter meter(options->meter);
    const QString device = meter.start();
    if (device.isEmpty()) {
        std::fprintf(stderr, "velkora-metersim: %s\n", qPrintable(meter.error()));
        return 1;
    }
    std::printf("%s\n", qPrintable(device));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    meter.stop();
    return 0;
}

// velkora-metersim: a virtual meter (or the DCU4100 collector) on a pseudo-terminal or a serial
// device, for running Velkora and its tests without a meter.
#include "metersim/metersimoptions.h"
#include "metersim/virtualmeter.h"

#include <csignal>
#include <cstdio>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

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

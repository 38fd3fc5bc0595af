/*
 * Sets up the benchmarks' environment. start() runs a paced virtual meter and opens the driver on
 * its device. model() builds the same meter type from the shipped tables, for byte counts.
 * steadyNs() stamps times on the monotonic clock, and runAll() creates the Qt application before
 * the benchmarks run.
 */
#include "benchmeter.h"

#include "linkhost.h"

#include <chrono>
#include <QCoreApplication>

namespace benchmeter {

std::unique_ptr<VirtualMeter> start(benchmark::State &state, const QString &type, int reactionMs) {
    VirtualMeterOptions options;
    options.type = type;
    // Both directions are paced, so that measured times can be set against the line model.
    options.config.pacing = true;
    options.pacedInput = true;
    options.config.reactionMs = reactionMs;
    auto meter = std::make_unique<VirtualMeter>(options);
    const QString device = meter->start();
    if (device.isEmpty() || !linkhost::open(device.toLocal8Bit())) {
        state.SkipWithError("the virtual meter or the driver did not start");
        return nullptr;
    }
    SetStartBaudRate(0);
    return meter;
}

SimulatedMeter model(const QString &type) {
    const QString folder = ParamTable::defaultFolder();
    return SimulatedMeter(*ParamTable::load(ParamTable::pathOf(folder, type)).table, 0);
}

// The epoch of steady_clock is unspecified; only differences between two stamps carry meaning.
qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int runAll(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchmeter

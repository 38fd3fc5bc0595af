// A full readout of kx410v6_3 through the real meterlink.so against the paced virtual meter on a
// pseudo-terminal: sign-on at 300 baud, then the readout at 9600 baud, as a service engineer's
// read takes on a wire.
//
// Line model. On a pseudo-terminal the host's frames leave at once (tcdrain returns at once), so
// only the meter's bytes take line time: 10 bits a character at the current speed. Around each
// frame the driver keeps RTS up 100 ms before the first byte and 35 ms after the last; before a
// frame that answers the meter it waits its reaction interval (20 ms) after the last byte
// received; the meter waits its reaction time (20 ms) before each answer. With P = 100 ms,
// Q = 35 ms, Rm = 20 ms, Rh = 20 ms, n_id the identification message's bytes and n_ro the
// readout message's bytes:
//   t_id  = max(P + Rm + n_id * 10/300 s, P + Q)   the driver has the identification
//   t_sel = t_id + Rh + P                           the option select reaches the meter
//   T     = max(t_sel + Rm + n_ro * 10/9600 s, t_sel + Q)   event 410
// The benchmark reports each run's time (manual time, taken at event 410 against the call of
// SendAutoDataReadOut), model_ms and the ratio vs_model; its median over five runs is the figure.
#include "linkhost.h"

#include "metersim/simulatedmeter.h"
#include "metersim/virtualmeter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QCoreApplication>

namespace {

constexpr double LeadMs = 100; // RTS up before a frame's first byte
constexpr double TrailMs = 35; // RTS up after a frame's last byte
constexpr double MeterReactionMs = 20;
constexpr double HostReactionMs = 20;

double byteMs(int speedIndex) {
    return LinePacer::byteTimeUs(speedIndex) / 1000.0;
}

double modelMs(qsizetype identificationBytes, qsizetype readoutBytes) {
    const double tId =
        std::max(LeadMs + MeterReactionMs + identificationBytes * byteMs(0), LeadMs + TrailMs);
    const double tSelect = tId + HostReactionMs + LeadMs;
    return std::max(tSelect + MeterReactionMs + readoutBytes * byteMs(5), tSelect + TrailMs);
}

// Bytes of the identification and readout messages of the meter as it starts.
std::pair<qsizetype, qsizetype> messageSizes(const QString &type) {
    const QString folder = ParamTable::defaultFolder();
    const SimulatedMeter meter(*ParamTable::load(ParamTable::pathOf(folder, type)).table, 0);
    qsizetype readout = 1 + 3 + 1 + 1; // STX, "!" CR LF, ETX, BCC
    for (const QByteArray &line : meter.readoutLines(0))
        readout += line.size() + 2;
    return {1 + 3 + 1 + meter.table().type().size() + 2, readout};
}

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PacedReadout(benchmark::State &state) {
    const QString type = QStringLiteral("kx410v6_3");
    VirtualMeterOptions options;
    options.type = type;
    options.config.pacing = true;
    options.config.reactionMs = int(MeterReactionMs);
    VirtualMeter meter(options);
    const QString device = meter.start();
    if (device.isEmpty() || !linkhost::open(device.toLocal8Bit())) {
        state.SkipWithError("the virtual meter or the driver did not start");
        return;
    }
    SetStartBaudRate(0);
    const auto [identification, readout] = messageSizes(type);
    const double model = modelMs(identification, readout);
    double measured = 0;
    for (auto _ : state) {
        linkhost::events().clear();
        const qint64 start = steadyNs();
        SendAutoDataReadOut("", MlTrue16);
        const HostEvent *end = linkhost::waitForEnd(60000);
        if (!end || end->code != EvFinished) {
            state.SkipWithError("the readout did not finish with event 410");
            break;
        }
        measured = double(end->atNs - start) / 1e6;
        state.SetIterationTime(measured / 1000);
    }
    state.counters["model_ms"] = model;
    state.counters["vs_model"] = measured / model;
    state.counters["readout_bytes"] = double(readout);
    PortDestroy();
    meter.stop();
}

BENCHMARK(PacedReadout)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A full readout of kx410v6_3 through the real meterlink.so against the paced virtual meter on a
// pseudo-terminal: sign-on at 300 baud, then the readout at 9600 baud, as a service engineer's
// read takes on a wire.
//
// Line model (linemodel.h): the sign-on (5 bytes at 300 baud) answered by the identification
// message (n_id bytes at 300 baud), then the readout select (6 bytes at 300 baud) answered by the
// readout message (n_ro bytes at 9600 baud), with the driver's default timing (RTS lead 100 ms,
// trail 35 ms, reaction 20 ms) and the meter's reaction time of 20 ms.
// The benchmark reports each run's time (manual time, taken at event 410 against the call of
// SendAutoDataReadOut), model_ms and the ratio vs_model; its median over five runs is the figure.
#include "benchmeter.h"
#include "linemodel.h"
#include "linkhost.h"

namespace {

constexpr int MeterReactionMs = 20;

double modelMs(qsizetype identificationBytes, qsizetype readoutBytes) {
    const std::vector<linemodel::Round> rounds{{5, 0, int(identificationBytes), 0, false},
                                               {6, 0, int(readoutBytes), 5, true}};
    return linemodel::exchangeMs(rounds, LineTiming(), MeterReactionMs);
}

// Bytes of the identification and readout messages of the meter as it starts.
std::pair<qsizetype, qsizetype> messageSizes(const QString &type) {
    const SimulatedMeter meter = benchmeter::model(type);
    qsizetype readout = 1 + 3 + 1 + 1; // STX, "!" CR LF, ETX, BCC
    for (const QByteArray &line : meter.readoutLines(0))
        readout += line.size() + 2;
    return {1 + 3 + 1 + meter.table().type().size() + 2, readout};
}

void PacedReadout(benchmark::State &state) {
    const QString type = QStringLiteral("kx410v6_3");
    const std::unique_ptr<VirtualMeter> meter = benchmeter::start(state, type, MeterReactionMs);
    if (!meter)
        return;
    const auto [identification, readout] = messageSizes(type);
    const double model = modelMs(identification, readout);
    double measured = 0;
    for (auto _ : state) {
        linkhost::events().clear();
        const qint64 start = benchmeter::steadyNs();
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
    meter->stop();
}

BENCHMARK(PacedReadout)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return benchmeter::runAll(argc, argv);
}

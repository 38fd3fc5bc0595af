// A list read of 20 requests through the real meterlink.so against the paced virtual meter
// (kx410v6_3) on a pseudo-terminal: sign-on at 300 baud, programming select, then 20 read frames
// and answers at 9600 baud and the break. Run once with the driver's default timing (RTS lead
// 100 ms and trail 35 ms around every frame, for an RS-485 converter) and once with the optical
// head preset (no pauses), each against the line model and the protocol's own limit (every byte
// at 10 bits a character plus the reaction time of 20 ms per frame; linemodel.h). Counters:
// model_ms, limit_ms, vs_model and vs_limit of the median run.
#include "benchmeter.h"
#include "linemodel.h"
#include "linkhost.h"

namespace {

constexpr int kRequests = 20;
constexpr int kReactionMs = 20;
const QString kType = QStringLiteral("kx410v6_3");

// The first 20 single-value parameters of the table, clock and password left out.
QStringList requestsOf(const SimulatedMeter &meter) {
    QStringList requests;
    for (const ParamRow &row : meter.table().rows()) {
        if (row.values.size() != 1 || row.address == "PASSW" || row.address == "TIME_" ||
            row.address == "DATE_")
            continue;
        requests.append(QString::fromLatin1(row.address) + QStringLiteral("()"));
        if (requests.size() == kRequests)
            break;
    }
    return requests;
}

std::vector<linemodel::Round> roundsOf(const SimulatedMeter &meter, const QStringList &requests) {
    const ParamTable &table = meter.table();
    const int identification = 1 + 3 + 1 + int(table.type().size()) + 2;
    const int passwordRequest = 1 + 2 + 1 + int(meter.identifier().size()) + 2 + 1 + 1;
    std::vector<linemodel::Round> rounds{{5, 0, identification, 0, false},
                                         {6, 0, passwordRequest, table.speed(), true}};
    for (const QString &request : requests) {
        const int frame = 1 + 2 + 1 + int(request.size()) + 1 + 1;
        const int answer = 1 + int(meter.read(request.toLatin1(), 0).data.size()) + 1 + 1;
        rounds.push_back({frame, table.speed(), answer, table.speed(), true});
    }
    rounds.push_back({5, table.speed(), 0, 0, true}); // the break ends the list
    return rounds;
}

void ListRead20(benchmark::State &state) {
    const bool optical = state.range(0) == 1;
    const LineTiming timing = optical ? LineTiming::opticalHead() : LineTiming();
    const std::unique_ptr<VirtualMeter> meter = benchmeter::start(state, kType, kReactionMs);
    if (!meter)
        return;
    SetLineTiming(timing.leadMs, timing.trailMs);
    SetReactionInterval(timing.reactionMs);
    const SimulatedMeter model = benchmeter::model(kType);
    const QStringList requests = requestsOf(model);
    const std::vector<linemodel::Round> rounds = roundsOf(model, requests);
    double measured = 0;
    for (auto _ : state) {
        linkhost::events().clear();
        const qint64 start = benchmeter::steadyNs();
        SendAutoReadSomeData(&requests, "", "");
        const HostEvent *end = linkhost::waitForEnd(60000);
        if (!end || end->code != EvFinished || end->first.size() != kRequests) {
            state.SkipWithError("the list read did not give 20 answers with event 410");
            break;
        }
        measured = double(end->atNs - start) / 1e6;
        state.SetIterationTime(measured / 1000);
    }
    const double modelMs = linemodel::exchangeMs(rounds, timing, kReactionMs);
    const double limitMs = linemodel::limitMs(rounds, kReactionMs);
    state.SetLabel(optical ? "optical head preset" : "default timing (RS-485)");
    state.counters["model_ms"] = modelMs;
    state.counters["limit_ms"] = limitMs;
    state.counters["vs_model"] = measured / modelMs;
    state.counters["vs_limit"] = measured / limitMs;
    PortDestroy();
    meter->stop();
}

BENCHMARK(ListRead20)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return benchmeter::runAll(argc, argv);
}

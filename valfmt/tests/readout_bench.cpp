// Formatting a full readout: every value each shipped meter type sends in its data readout,
// formatted as the report and the parameter list view do, one answer (all its lines) per call.
#include "shippedtypes.h"

#include "valfmt/valfmt.h"

#include <benchmark/benchmark.h>

namespace {

void FormatReadout(benchmark::State &state, const QString &type) {
    const MeterDescription description = shipped::description(type);
    QList<shipped::Parameter> readout;
    qsizetype values = 0;
    for (const shipped::Parameter &p : shipped::parameters(type))
        if (p.flags.contains(QLatin1Char('R'))) {
            readout.append(p);
            values += p.values.size();
        }
    for (auto _ : state) {
        for (const shipped::Parameter &p : readout) {
            QStringList lines = p.values;
            benchmark::DoNotOptimize(ReChangeListData(nullptr, description, p.address, lines));
        }
    }
    state.SetItemsProcessed(state.iterations() * values);
    state.counters["values"] = double(values);
}

} // namespace

int main(int argc, char **argv) {
    for (const QString &type : shipped::types())
        benchmark::RegisterBenchmark(("FormatReadout/" + type.toStdString()).c_str(),
                                     [type](benchmark::State &s) { FormatReadout(s, type); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

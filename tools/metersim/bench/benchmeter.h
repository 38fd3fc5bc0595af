#pragma once

#include "metersim/simulatedmeter.h"
#include "metersim/virtualmeter.h"

#include <benchmark/benchmark.h>
#include <memory>

// What the benchmarks share: the paced virtual meter on a pseudo-terminal with meterlink.so
// opened on it (this program is the driver's host), the model of the same meter for the line
// model's byte counts, the clock of the measurements and the program's main.
namespace benchmeter {

// Starts the paced meter of `type` (host bytes paced too, reaction time `reactionMs`) and opens
// the driver on it at the start speed of 300 baud. Null, with the reason given to
// state.SkipWithError, when either did not start.
std::unique_ptr<VirtualMeter> start(benchmark::State &state, const QString &type, int reactionMs);
// The meter of `type` as it starts, from the shipped tables.
SimulatedMeter model(const QString &type);
qint64 steadyNs();
// The main of a benchmark program: the Qt application the driver needs, then the benchmarks.
int runAll(int argc, char **argv);

} // namespace benchmeter

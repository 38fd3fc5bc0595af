// One velkora-cli process reading many lines at once (--parallel N), against a fleet of virtual
// meters served by this program, compared with the same process reading one of them:
//  - PacedFleet/64: 64 meters on pseudo-terminals, paced both ways as on a wire (sign-on at 300
//    baud, readout at 9600 baud), a full read of each;
//  - TcpFleet/256: 256 meters on TCP ports of the loopback interface, paced as the ptys (a
//    transparent converter on a wire); UnpacedTcpFleet/256 the same without pacing, where the
//    process's own work per line is all there is.
// Counters: one_meter_s (the same command for the first meter alone), vs_one_meter (the fleet's
// wall time over it), peak_mb (the largest resident set of the velkora-cli processes),
// cpu_ms_per_meter (user and system time of the fleet's run over the meters). Never run by the
// tests.
#include "metersim/meterfleet.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct CliRun {
    bool ok = false;
    double seconds = 0;
    double cpuMs = 0;
};

double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double childPeakMb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// velkora-cli read of `ports`, at most `lines` at once, outputs into a folder of its own.
CliRun readAll(const QStringList &ports, int lines) {
    const QString home = QStringLiteral(VELKORA_STAGED_HOME);
    QTemporaryDir work;
    QStringList arguments{QStringLiteral("read"),
                          QStringLiteral("--json"),
                          QStringLiteral("--quiet"),
                          QStringLiteral("--out-dir"),
                          QStringLiteral("out"),
                          QStringLiteral("--home"),
                          home,
                          QStringLiteral("--parallel"),
                          QString::number(lines)};
    for (const QString &port : ports)
        arguments << QStringLiteral("--port") << port;
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELKORA_SETTINGS"), work.path());
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(work.path());
    const double cpuBefore = childCpuMs();
    QElapsedTimer wall;
    wall.start();
    cli.start(home + QStringLiteral("/velkora-cli"), arguments);
    const bool ended = cli.waitForFinished(600000);
    CliRun run{ended && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
               double(wall.nsecsElapsed()) / 1e9, 0};
    run.cpuMs = childCpuMs() - cpuBefore;
    if (!run.ok)
        fprintf(stderr, "%s\n", cli.readAllStandardError().left(2000).constData());
    return run;
}

void readFleet(benchmark::State &state, VirtualMeterOptions options) {
    const int count = int(state.range(0));
    MeterFleet fleet(options, count);
    const QStringList ports = fleet.start();
    if (ports.isEmpty()) {
        state.SkipWithError(qPrintable(fleet.error()));
        return;
    }
    const CliRun one = readAll(ports.mid(0, 1), 1);
    if (!one.ok) {
        state.SkipWithError("the read of one meter failed");
        return;
    }
    CliRun all;
    for (auto _ : state) {
        all = readAll(ports, count);
        if (!all.ok) {
            state.SkipWithError("the read of the fleet failed");
            return;
        }
        state.SetIterationTime(all.seconds);
    }
    state.counters["one_meter_s"] = one.seconds;
    state.counters["vs_one_meter"] = all.seconds / one.seconds;
    state.counters["peak_mb"] = childPeakMb();
    state.counters["cpu_ms_per_meter"] = all.cpuMs / count;
}

void PacedFleet(benchmark::State &state) {
    VirtualMeterOptions options;
    options.config.pacing = true;
    options.pacedInput = true;
    readFleet(state, options);
}

// A converter on a wire: the same pacing as the pseudo-terminals.
void TcpFleet(benchmark::State &state) {
    VirtualMeterOptions options;
    options.tcpPort = 0;
    options.config.pacing = true;
    options.pacedInput = true;
    readFleet(state, options);
}

// The network lines without pacing: what the process itself costs per line.
void UnpacedTcpFleet(benchmark::State &state) {
    VirtualMeterOptions options;
    options.tcpPort = 0;
    readFleet(state, options);
}

BENCHMARK(PacedFleet)->Arg(64)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(TcpFleet)->Arg(256)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(UnpacedTcpFleet)->Arg(256)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

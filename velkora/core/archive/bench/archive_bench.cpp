// Stores full reads of the virtual kx410v6_3 (its readout, about 6.5 KB) as archive records, one
// transaction each, over 100 meters; then one meter's history and two of its reads compared.
// Counters: reads a second and the archive's size against the readouts' bytes (SQLite).
#include "metersim/paramtable.h"
#include "metersim/simulatedmeter.h"
#include "velkora/core/archive/archive.h"
#include "velkora/core/archive/readdiff.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray readout() {
    const ParamTable::Result loaded = ParamTable::load(
        ParamTable::pathOf(ParamTable::defaultFolder(), QStringLiteral("kx410v6_3")));
    if (!loaded.table)
        return {};
    const SimulatedMeter meter(*loaded.table, 0);
    QByteArray joined;
    for (const QByteArray &line : meter.readoutLines(0))
        joined += line + "\r\n";
    return joined;
}

ArchiveRecord readOf(const QByteArray &answer, int n) {
    ArchiveRecord r;
    r.meterType = QStringLiteral("kx410v6_3");
    r.identifier = QByteArray::number(41000000 + n % 100);
    r.time = QDateTime::currentDateTime().addSecs(n);
    r.user = QStringLiteral("bench");
    r.port = QStringLiteral("/dev/ttyUSB0");
    r.programVersion = QStringLiteral(VELKORA_VERSION);
    r.resultEvent = QStringLiteral("Выполнено");
    r.answer = answer;
    // Each read of a meter differs a little, as energy registers grow.
    r.answer.replace(QByteArray("0000"), QByteArray::number(1000 + n % 9000));
    return r;
}

void run(benchmark::State &state, const QString &name, const QString &file) {
    const QByteArray answer = readout();
    if (answer.isEmpty())
        return state.SkipWithError("no parameter table of kx410v6_3");
    QString error;
    Archive archive(*ArchiveLocation::parse(name, &error));
    if (!archive.open())
        return state.SkipWithError(archive.error().toUtf8().constData());
    qint64 bytes = 0;
    int n = 0;
    for (auto _ : state) {
        ArchiveRecord r = readOf(answer, n++);
        bytes += r.answer.size();
        if (!archive.store(r))
            return state.SkipWithError(archive.error().toUtf8().constData());
    }
    state.counters["reads_per_s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
    state.counters["readout_bytes"] = double(answer.size());
    if (!file.isEmpty())
        state.counters["size_ratio"] =
            double(QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size()) /
            double(bytes);

    MeterQuery query;
    query.identifier = "41000042";
    QElapsedTimer timer;
    timer.start();
    const auto meters = archive.findMeters(query);
    const auto history =
        meters && !meters->isEmpty() ? archive.history(meters->first().id, 1000) : std::nullopt;
    state.counters["history_ms"] = double(timer.nsecsElapsed()) / 1e6;
    if (history && history->size() >= 2) {
        timer.restart();
        const auto a = archive.record(history->at(0).id);
        const auto b = archive.record(history->at(1).id);
        if (a && b)
            benchmark::DoNotOptimize(compareReads(b->answer, a->answer));
        state.counters["compare_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
}

void sqliteReads(benchmark::State &state) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("archive.db"));
    run(state, file, file);
}

void postgresReads(benchmark::State &state) {
    const QString name = qEnvironmentVariable("VELKORA_BENCH_ARCHIVE");
    if (name.isEmpty())
        return state.SkipWithError("VELKORA_BENCH_ARCHIVE names no PostgreSQL database");
    run(state, name, {});
}

BENCHMARK(sqliteReads)->Iterations(20000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(postgresReads)->Iterations(20000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

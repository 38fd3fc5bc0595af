// The report of the 9-page kx410v6_3 layout from a full readout of the virtual meter: its build,
// the rendering of one page at screen and at printer resolution, and the PDF of all pages.
//   <build>/velkora/core/report/builder/bench/reportbuilder_bench HOME
#include "common/cp1251.h"
#include "metersim/simulatedmeter.h"
#include "velkora/core/report/builder/reportbuilder.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/report/reportexport.h"
#include "velkora/core/report/reportrenderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The home folder, set in main before any benchmark runs.
QString gHome;

QStringList fullReadout() {
    // The lines come from a simulated meter built from the kx410v6_3 parameter table; if the table
    // cannot be loaded, the readout is empty.
    const ParamTable::Result table =
        ParamTable::load(ParamTable::pathOf(ParamTable::defaultFolder(), u"kx410v6_3"_s));
    QStringList lines;
    if (table.table)
        for (const QByteArray &line : SimulatedMeter(*table.table, 0).readoutLines(0))
            lines.append(cp1251::decode(line));
    return lines;
}

Report builtReport(ModuleTable &modules) {
    SilentBuildHost host;
    ReportBuildResult result = ReportBuilder(gHome, modules, host, [] {
                                   return QDateTime::currentDateTime();
                               }).build(u"kx410v6_3"_s, fullReadout());
    // Any build error ends the program, since the rendering and PDF benchmarks cannot run without
    // a report.
    if (!std::holds_alternative<BuiltReport>(result)) {
        std::fprintf(stderr, "no report: %s\n",
                     qPrintable(std::get<ReportBuildError>(result).message()));
        std::exit(1);
    }
    return std::get<BuiltReport>(std::move(result)).report;
}

void BuildReport(benchmark::State &state) {
    ModuleTable modules(gHome);
    const QStringList lines = fullReadout();
    SilentBuildHost host;
    // Lines, host and builder are made before the timed loop, so only the build itself is
    // measured.
    ReportBuilder builder(gHome, modules, host, [] { return QDateTime::currentDateTime(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(builder.build(u"kx410v6_3"_s, lines));
    state.counters["answer_lines"] = double(lines.size());
}
BENCHMARK(BuildReport)->Unit(benchmark::kMillisecond);

// Page 1 at `scale` times the report units: 1 is the screen at 100 %, 12.5 a 1200-dpi printer.
void RenderPage(benchmark::State &state) {
    ModuleTable modules(gHome);
    const Report report = builtReport(modules);
    // Args 10 and 40 give the scales 1 and 4.
    const double scale = double(state.range(0)) / 10;
    const QSize units = report.pages[0].sizeInUnits();
    QImage image(int(units.width() * scale), int(units.height() * scale), QImage::Format_RGB32);
    for (auto _ : state) {
        // Filled white on each pass so every pass paints on the same background; the painter ends
        // with each pass.
        image.fill(Qt::white);
        QPainter painter(&image);
        reportrender::paintPage(painter, report.pages[0], QRectF(image.rect()));
    }
}
BENCHMARK(RenderPage)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void PdfOfAllPages(benchmark::State &state) {
    ModuleTable modules(gHome);
    const Report report = builtReport(modules);
    // The directory and the PDF in it are removed when the benchmark ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"report.pdf"_s);
    for (auto _ : state)
        if (exportPdf(report, path) != ExportResult::Done)
            state.SkipWithError("the PDF could not be written");
    state.counters["pages"] = double(report.pages.size());
}
BENCHMARK(PdfOfAllPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Defaults to the offscreen platform so the benchmark can run without a display; a platform
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Initialize takes the benchmark's own flags out of argv, so argv[1] is then the home folder.
    benchmark::Initialize(&argc, argv);
    gHome = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("VELKORA_HOME");
    if (gHome.isEmpty()) {
        std::fprintf(stderr, "usage: reportbuilder_bench HOME (or VELKORA_HOME)\n");
        // Exit code 2 when neither the argument nor VELKORA_HOME names a home folder.
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// Opening the kx410v6_3 programming window (read the layout, load its element modules, create
// and place every element on its tab) and gathering the values of all its boxes, checked (as for
// a write) and in save mode (as for a program file). The first opening, which also loads the
// modules, is timed once and printed before the benchmarks.
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/programming/elementmessages.h"
#include "velkora/programming/tprogramform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QString kType = QStringLiteral("kx410v6_3");

QString home() {
    return qEnvironmentVariable("VELKORA_HOME", QStringLiteral(VELKORA_STAGED_HOME));
}

ModuleTable &modules() {
    static ModuleTable table(home());
    return table;
}

// Every writable value of the type's table as answer lines: a form filled from them gathers
// without a refusal.
QStringList tableValues() {
    QFile file(QStringLiteral(VELKORA_SOURCE_PARAMS "/") + kType + QStringLiteral(".txt"));
    QStringList lines;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char('\t'));
        if (fields.size() > 3 && fields[1].contains(QLatin1Char('W')))
            for (const QString &value : fields.mid(3)) // every point of every schedule
                lines.append(fields[0] + QLatin1Char('(') + value + QLatin1Char(')'));
    }
    return lines;
}

std::unique_ptr<TProgramForm> openForm() {
    auto form = std::make_unique<TProgramForm>(home(), modules(), 0, ProgramFormHooks{});
    if (form->openFor(kType))
        return nullptr;
    return form;
}

// A form with every box ticked and filled with the table's values.
std::unique_ptr<TProgramForm> filledForm() {
    std::unique_ptr<TProgramForm> form = openForm();
    form->editor().fill(tableValues());
    for (const ProgramEditor::Box &box : form->editor().boxes())
        form->editor().setTicked(box.element, true);
    return form;
}

void OpenProgramWindow(benchmark::State &state) {
    for (auto _ : state) {
        std::unique_ptr<TProgramForm> form = openForm();
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(OpenProgramWindow)->Unit(benchmark::kMillisecond);

void GatherAllBoxesForWrite(benchmark::State &state) {
    std::unique_ptr<TProgramForm> form = filledForm();
    ElementMessages messages;
    qsizetype lines = 0;
    for (auto _ : state)
        lines = form->editor().gather(false).lines.size();
    state.counters["lines"] = double(lines);
    if (!messages.texts().isEmpty())
        state.SkipWithError(qPrintable(messages.texts().join(u' ')));
}
BENCHMARK(GatherAllBoxesForWrite)->Unit(benchmark::kMicrosecond);

void GatherAllBoxesForProgramFile(benchmark::State &state) {
    std::unique_ptr<TProgramForm> form = filledForm();
    for (auto _ : state)
        benchmark::DoNotOptimize(form->editor().programFileLines());
}
BENCHMARK(GatherAllBoxesForProgramFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QElapsedTimer first;
    first.start();
    const bool opened = openForm() != nullptr;
    std::printf("first opening, element modules loaded with it: %.1f ms%s\n",
                double(first.nsecsElapsed()) / 1e6, opened ? "" : " (failed)");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return opened ? 0 : 1;
}

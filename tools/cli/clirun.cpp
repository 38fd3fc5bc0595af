/*
 * Runs one parsed command line: it finds the home folder, then either turns a saved buffer into a
 * report, hands archive sub-commands over, or speaks to meters. For write and program the user's
 * rights are checked first and the access level is stored in the options, because gathering the
 * program file's requests reads that level. The meters are then run through the parallel runner,
 * either on the given ports or on the single device of a virtual meter started for the run. The
 * exit code is the first failing meter's code, or success.
 */
#include "clirun.h"

#include "archivecommand.h"
#include "cliuser.h"
#include "common/description/meterdescription.h"
#include "common/settingsstore.h"
#include "console.h"
#include "meterrun.h"
#include "metersim/virtualmeter.h"
#include "outputnames.h"
#include "parallelrun.h"
#include "reportwriter.h"
#include "velkora/core/layouts/loader/moduletable.h"
#include "velkora/core/messages/shellmessagetexts.h"
#include "velkora/core/options/homefolder.h"
#include "velkora/core/programming/programrequests.h"
#include "velkora/core/session/databuffer.h"

#include <cstdio>
#include <memory>
#include <QCoreApplication>
#include <QDir>

namespace {

// The name that error messages carry when no file is at fault.
const QString kProgram = QStringLiteral("velkora-cli");

int code(ExitCode exitCode) {
    return int(exitCode);
}

// Loads the buffer, writes the report to --out, then prints the page count unless quiet. A buffer
// that does not load stops before any report is written (Failure), while a buffer with some
// malformed lines still gets its report but exits with DamagedInput.
int runReport(const CliOptions &options, const QString &home) {
    DataBuffer buffer;
    const BufferLoad loaded = buffer.load(options.bufferFile);
    if (!loaded.ok()) {
        console::printError(options.bufferFile, loaded.message(options.bufferFile));
        return code(ExitCode::Failure);
    }
    ReportWriter reports(home, options.reportTime);
    int pages = 0;
    // write returns an error only on failure; its own exit code is passed on unchanged.
    if (auto error = reports.write(buffer.meterType, buffer.lines, options.outFile, &pages)) {
        console::printError(options.bufferFile, error->message);
        return code(error->code);
    }
    if (!options.quiet)
        std::fprintf(stderr, "%s: %s\n", qPrintable(options.outFile),
                     qPrintable(QStringLiteral("страниц: ") + QString::number(pages)));
    // The report is written, but from a buffer that was not all answer lines.
    if (loaded.malformedLines > 0) {
        console::printError(options.bufferFile, loaded.message(options.bufferFile));
        return code(ExitCode::DamagedInput);
    }
    return code(ExitCode::Success);
}

// One tab-separated line per meter: port, name (or "-" when the sign-on gave none), the numeric
// exit code and the status text.
void printSummary(const QList<MeterSummary> &summaries) {
    QString text = QStringLiteral("Итог:\n");
    for (const MeterSummary &s : summaries)
        text += s.port + QLatin1Char('\t') + (s.name.isEmpty() ? QStringLiteral("-") : s.name) +
                QLatin1Char('\t') + QString::number(int(s.code)) + QLatin1Char('\t') + s.status +
                QLatin1Char('\n');
    console::writeText(QStringLiteral("-"), text);
}

// The output folder is created only for several meters, where each meter gets files of its own.
// The summaries are scanned in order and the first non-success code is returned, so with three
// meters failing as Success, Timeout, Failure the run exits with Timeout; an empty list gives
// Success.
int runMeters(const CliOptions &options, const QString &home, const QStringList &ports) {
    if (options.severalMeters() && !QDir().mkpath(options.outDir)) {
        console::printError(kProgram, cannotWriteMessage(options.outDir));
        return code(ExitCode::Failure);
    }
    ReportWriter reports(home, options.reportTime);
    OutputNames names;
    const QList<MeterSummary> summaries =
        parallelrun::run(options, home, reports, names, ports, options.parallel);
    if (options.severalMeters())
        printSummary(summaries);
    for (const MeterSummary &summary : summaries)
        if (summary.code != ExitCode::Success)
            return code(summary.code);
    return code(ExitCode::Success);
}

// The virtual meter takes the line's check code and soft parity, so it answers the way the real
// line is set up. An empty device name from start means it did not start; the caller then exits
// with Usage.
std::unique_ptr<VirtualMeter> startVirtualMeter(const CliOptions &options, QString *device) {
    VirtualMeterOptions meter;
    meter.type = options.simulateType;
    meter.config.checkCode = options.link.line.checkCode;
    meter.config.pacing = options.simulatePaced;
    meter.softParity = options.link.line.softParity;
    meter.stateFile = options.simulateState;
    auto virtualMeter = std::make_unique<VirtualMeter>(meter);
    *device = virtualMeter->start();
    if (device->isEmpty()) {
        console::printError(kProgram, QStringLiteral("the virtual meter did not start: ") +
                                          virtualMeter->error());
        return nullptr;
    }
    return virtualMeter;
}

// The request lines of the program file, gathered and checked through the programming layout
// of its type before any meter is spoken to: nothing is written when that fails (the exit code).
std::optional<int> gatherProgram(CliOptions &options, const QString &home) {
    ModuleTable modules(home);
    // Uses the access level that checkRights has just stored, so this must run after it.
    const auto gathered = programRequests(home, options.programFile, modules, options.accessLevel);
    if (const auto *error = std::get_if<ProgramRequestsError>(&gathered)) {
        console::printError(options.programFile, error->message);
        return code(ExitCode::Failure);
    }
    const ProgramRequests &program = std::get<ProgramRequests>(gathered);
    if (!program.unknownNames.isEmpty() && !options.quiet)
        std::fprintf(stderr, "%s: %s\n", qPrintable(options.programFile),
                     qPrintable(QStringLiteral("names of no check box, ignored: ") +
                                program.unknownNames.join(u' ')));
    // A program file saved for one meter type cannot be written to a virtual meter of another
    // type.
    if (!options.simulateType.isEmpty() && options.simulateType != program.type) {
        console::printError(options.programFile,
                            shellmessages::badFormatError() + QStringLiteral("\r\nprogram for ") +
                                program.type + QStringLiteral(", virtual meter ") +
                                options.simulateType);
        return code(ExitCode::Failure);
    }
    if (program.lines.isEmpty()) {
        console::printError(options.programFile,
                            QStringLiteral("no parameter is ticked: nothing to write"));
        return code(ExitCode::Failure);
    }
    // From here the program is written like a write command: its request lines, clock lines and
    // summary travel in the options.
    options.requests = program.lines;
    options.programType = program.type;
    for (const ProgramEditor::ClockLine &line : program.clock)
        options.clock.append(WriteClock{line.index, line.date});
    options.writeSummary = program.summary;
    // Schedules, seasons and exceptional days overwrite what the meter holds: said before the
    // write, whatever --quiet says.
    if (!program.summary.isEmpty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("В счетчик будут записаны:\n  ") +
                                program.summary.join(QStringLiteral("\n  "))));
    return std::nullopt;
}

// The rights of the write: nothing is written beyond what the user could write in the window.
std::optional<int> checkRights(CliOptions &options) {
    // A failure to find the user or read their password ends the run with the code cliuser gives.
    const auto level = cliuser::accessLevel(options, SettingsStore::user());
    if (const auto *error = std::get_if<CliError>(&level)) {
        console::printError(kProgram, error->message);
        return code(error->code);
    }
    options.accessLevel = std::get<int>(level);
    // A plain write of free request lines is refused for any access level above 1; program writes
    // are not refused here.
    if (options.command == CliCommand::Write && options.accessLevel > 1) {
        const CliError refused = cliuser::freeLinesRefused();
        console::printError(kProgram, refused.message);
        return code(refused.code);
    }
    return std::nullopt;
}

// The home folder of the settings or the environment; else the folder of this program, which is
// staged in the home folder beside the program, as after an installation.
QString homeOf(const CliOptions &options) {
    // The program's own folder is accepted only when it holds the meter descriptions folder;
    // otherwise the empty result makes runCli stop with Usage.
    const QString home = homeFolder(options.home, QStringLiteral(VELKORA_VERSION));
    if (!home.isEmpty())
        return home;
    const QString own = QCoreApplication::applicationDirPath();
    return QDir(MeterDescription::folder(own)).exists() ? own : QString();
}

} // namespace

int runCli(const CliOptions &given) {
    // A copy, because checkRights and gatherProgram fill in fields of the options.
    CliOptions options = given;
    const QString home = homeOf(options);
    if (home.isEmpty() || !QDir(home).exists()) {
        console::printError(kProgram, QStringLiteral("no home folder: give --home or set "
                                                     "VELKORA_HOME, or install the program"));
        return code(ExitCode::Usage);
    }
    // Report and archive need neither rights nor a meter line.
    if (options.command == CliCommand::Report)
        return runReport(options, home);
    if (options.command == CliCommand::Archive)
        return runArchiveCommand(options, home);
    if (options.writes())
        if (const std::optional<int> failure = checkRights(options))
            return *failure;
    if (options.command == CliCommand::Program)
        if (const std::optional<int> failure = gatherProgram(options, home))
            return *failure;
    if (options.simulateType.isEmpty())
        return runMeters(options, home, options.ports);
    QString device;
    // The virtual meter stays alive until runMeters returns, because the device name belongs to
    // it.
    const std::unique_ptr<VirtualMeter> meter = startVirtualMeter(options, &device);
    if (!meter)
        return code(ExitCode::Usage);
    return runMeters(options, home, {device});
}

/*
 * Runs one command-line command against one meter in two phases. exchange() opens the port with
 * progress, trace, write-follower and identification observers attached and keeps the
 * ExchangeResult in mResult. complete() turns that result into output files, archive records and a
 * MeterSummary, dispatching on the command to a write helper. Each path claims the meter's output
 * name once, before outputPath() or meterPath() are used, because both build on mSummary.name.
 * fail() prints every message but keeps only the first code and status. archiveLater() collects
 * records, and archive() stamps them with that final status at the end of complete().
 */
#include "meterrun.h"

#include "collectorprogram.h"
#include "common/metertypename.h"
#include "console.h"
#include "dcu/templates/collectordata.h"
#include "dcu/templates/dcumessages.h"
#include "infooutput.h"
#include "outputnames.h"
#include "progressreport.h"
#include "readoutput.h"
#include "reportwriter.h"
#include "tracelog.h"
#include "velkora/core/messages/exchangemessages.h"
#include "velkora/core/selection/resultsview.h"
#include "velkora/core/selection/selectionmessages.h"
#include "velkora/core/session/databuffer.h"
#include "velkora/core/session/genericreadout.h"
#include "writefollower.h"
#include "writeoutput.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

// The identification message of a standard meter, kept as the exchange goes.
class IdentificationObserver final : public ExchangeObserver {
public:
    // Forwards every host event to the capture; writeGeneric() reads the kept identification
    // message only after the exchange has ended.
    void hostEvent(const HostEvent &event) override { capture.hostEvent(event); }
    genericreadout::IdentificationCapture capture;
};

// Indented JSON for outputs that hold one object; collector data uses the compact form instead, so
// each polled meter takes one line.
QString jsonText(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// What an exchange of the command is in the archive.
ExchangeKind kindOf(const CliOptions &options) {
    // ReadSome splits on --quick. Any command not listed, Read among them, archives as
    // StandardRead with --generic and as FullRead otherwise.
    switch (options.command) {
    case CliCommand::ReadSome:
        return options.quick ? ExchangeKind::QuickRead : ExchangeKind::SelectiveRead;
    case CliCommand::Info:
        return ExchangeKind::Information;
    case CliCommand::Write:
    case CliCommand::Program:
    case CliCommand::DcuProgram:
        return ExchangeKind::ProgramWrite;
    case CliCommand::DcuRead:
        return ExchangeKind::CollectorRead;
    default:
        return options.generic ? ExchangeKind::StandardRead : ExchangeKind::FullRead;
    }
}

// Only a type name that metertypename::isPlain accepts loads a description from the home folder;
// any other name gets a default MeterDescription.
MeterDescription descriptionOf(const QString &home, const QString &type) {
    return metertypename::isPlain(type) ? MeterDescription::ofType(home, type) : MeterDescription();
}

} // namespace

// What follows the exchange of one meter until its outputs are written.
struct MeterRun::Observers {
    // The third argument to ProgressReport is true when fewer than two lines run in parallel or
    // only one meter is addressed.
    Observers(const QString &port, const CliOptions &options, const QStringList &requests)
        : progress(port, options.quiet, options.parallel < 2 || !options.severalMeters()),
          follower(requests) {}
    ProgressReport progress;
    TraceLog trace;
    WriteFollower follower;
    IdentificationObserver identification;
};

// `position` defaults to 0; it names the partial trace file and is this meter's turn in
// OutputNames.
MeterRun::MeterRun(const CliOptions &options, QString home, ReportWriter &reports,
                   OutputNames &names, int position)
    : mOptions(options), mHome(std::move(home)), mReports(reports), mNames(names),
      mPosition(position) {}

MeterRun::~MeterRun() = default;

// The sequential form: both phases run on the calling thread.
MeterSummary MeterRun::run(const QString &port) {
    exchange(port);
    return complete();
}

void MeterRun::exchange(const QString &port) {
    // Starts as success with the done status; fail() and the Refused or DamagedInput checks
    // overwrite it only while it is still Success.
    mSummary = {port, {}, ExitCode::Success, exchangemessages::kStatusDone};
    // The clock lines take the computer's clock now, right before the sign-on.
    mRequests =
        programwrite::withClock(mOptions.requests, mOptions.clock, QDateTime::currentDateTime());
    // Rebuilt for each exchange and kept alive until complete(), which still reads the follower,
    // the identification and the trace.
    mObservers = std::make_unique<Observers>(port, mOptions, mRequests);
    mResult = {};
    mTraceFailed = false;
    mClaimed = false;
    mArchived.clear();
    // Progress is always observed; the trace, follower and identification observers are added only
    // when their options ask for them.
    QList<ExchangeObserver *> observers{&mObservers->progress};
    // With several meters the trace is renamed after the meter once its name is known; the
    // meters of one run write theirs side by side until then.
    mTracePath = mOptions.severalMeters()
                     ? mOptions.traceFile + QStringLiteral(".part-") + QString::number(mPosition)
                     : mOptions.traceFile;
    // An empty trace file name means no trace; trace.isOpen() then stays false and complete()
    // renames nothing.
    if (!mOptions.traceFile.isEmpty()) {
        if (!mObservers->trace.open(mTracePath)) {
            // Nothing is sent to a meter whose exchange cannot be traced as asked.
            mTraceFailed = true;
            // Returns before the port is opened, leaving mResult empty; complete() checks
            // mTraceFailed first, so no output is written for this meter.
            return;
        }
        mObservers->trace.note(QStringLiteral("velkora-cli ") + port);
        observers.append(&mObservers->trace);
    }
    if (mOptions.writes())
        observers.append(&mObservers->follower);
    if (mOptions.generic)
        observers.append(&mObservers->identification);
    MeterExchange link(port, mOptions.link, mHome, observers);
    // A port that fails to open keeps only the error. mResult was cleared above, so its meterType
    // is empty and complete() archives nothing for it.
    if (std::optional<CliError> error = link.open()) {
        mResult.error = error;
    } else {
        // The whole result replaces mResult, including an error the exchange ended with.
        mResult = exchange(link, mObservers->progress);
        link.close();
    }
}

MeterSummary MeterRun::complete() {
    const ExchangeResult &result = mResult;
    // The branches go in order: trace failure, exchange error, --generic, then per command.
    if (mTraceFailed) {
        fail({ExitCode::Failure, cannotWriteMessage(mTracePath)});
    } else if (result.error) {
        // An empty identifier makes OutputNames fall back to the device id, then the port.
        claimName({});
        // A write cut short still tells which lines went in.
        if (mOptions.writes() && mObservers->follower.anythingSent())
            writeInterrupted(mObservers->follower.outcome());
        // A non-negative interruptedBlock still writes the collector-program output, in JSON or
        // text, before the failure is recorded.
        if (result.interruptedBlock >= 0)
            output(outputPath(), mOptions.json
                                     ? jsonText(collectorProgramJson(mSummary.port, result))
                                     : collectorProgramText(result));
        // Comes after the outputs, so a failed output write that came first keeps its own code and
        // status.
        fail(*result.error);
        // An exchange the meter took part in is archived with its failure.
        if (!result.meterType.isEmpty())
            archiveLater(kindOf(mOptions), result.meterType,
                         QString::fromLocal8Bit(mOptions.link.deviceId), result.lines);
    } else if (mOptions.generic) {
        writeGeneric(result, mObservers->identification.capture.message());
    } else {
        writeOutputs(result, mObservers->progress);
    }
    // Runs on every path, after all failures, so the records carry the final status.
    archive();
    // QFile::rename does not overwrite an existing file, so a trace of the same name is removed
    // first.
    if (mObservers->trace.isOpen() && mOptions.severalMeters()) {
        const QString named = meterPath(mOptions.traceFile);
        QFile::remove(named);
        QFile::rename(mTracePath, named);
    }
    // A meter that claimed no name still passes its turn; otherwise later meters would wait in
    // claimInTurn() forever.
    if (mInTurn && !mClaimed)
        mNames.passTurn(mPosition);
    // Dropped here so the next exchange() starts from fresh observers.
    mObservers.reset();
    return mSummary;
}

// Report and Archive run no exchange and return an empty result.
ExchangeResult MeterRun::exchange(MeterExchange &link, ProgressReport &progress) const {
    switch (mOptions.command) {
    case CliCommand::Read:
        progress.step(exchangemessages::kActionFullRead);
        return link.readout();
    case CliCommand::ReadSome:
        if (mOptions.quick) {
            progress.step(exchangemessages::kActionQuickRead);
            // A quick read signs on with each frame but reports no meter type: the selection's
            // type stands for it.
            ExchangeResult result = link.quickRead(mOptions.requests);
            // Example: a quick read with a selection saved for type X and no type in the answer is
            // handled as type X.
            if (result.meterType.isEmpty())
                result.meterType = mOptions.selectionType;
            return result;
        }
        progress.step(exchangemessages::kActionSelectiveRead);
        return link.readSome(mOptions.requests);
    case CliCommand::Write:
    case CliCommand::Program:
        progress.step(exchangemessages::kActionProgramming);
        // Sends mRequests, whose clock lines already hold the time read in exchange(), not the raw
        // requests.
        return link.write(ProgramWrite{mRequests, mOptions.programType, {}, {}}, mOptions.password);
    case CliCommand::Info: {
        progress.step(QStringLiteral("Информация о счетчике..."));
        // Only the info command marks the progress as a session.
        progress.setSession(true);
        ExchangeResult result = link.info();
        // The done step is shown only when the exchange succeeded.
        if (!result.error)
            progress.step(exchangemessages::kStatusDone);
        return result;
    }
    case CliCommand::DcuProgram:
        // programCollector() reports its own progress steps.
        return programCollector(link, mOptions.templatesFile, progress);
    case CliCommand::DcuRead:
        progress.step(exchangemessages::kActionFullRead);
        return link.readout();
    case CliCommand::Report:
    case CliCommand::Archive:
        break;
    }
    return {};
}

// Report and Archive write nothing and claim no name; complete() then passes the turn.
void MeterRun::writeOutputs(const ExchangeResult &result, ProgressReport &progress) {
    switch (mOptions.command) {
    case CliCommand::Read:
    case CliCommand::ReadSome:
        return writeRead(result, progress);
    case CliCommand::Info:
        return writeInfo(result);
    case CliCommand::Write:
    case CliCommand::Program:
        return writeWrite(result);
    case CliCommand::DcuProgram:
        claimName({});
        return output(outputPath(), mOptions.json
                                        ? jsonText(collectorProgramJson(mSummary.port, result))
                                        : collectorProgramText(result));
    case CliCommand::DcuRead:
        return writeCollectorData(result);
    case CliCommand::Report:
    case CliCommand::Archive:
        break;
    }
}

void MeterRun::writeRead(const ExchangeResult &result, ProgressReport &progress) {
    // A selection file belongs to the meter type it was saved for.
    if (!mOptions.selectionType.isEmpty() &&
        mOptions.selectionType.compare(result.meterType, Qt::CaseInsensitive) != 0) {
        claimName({});
        return fail({ExitCode::Failure,
                     selectionmessages::typeMismatch(result.meterType, mOptions.selectionType)});
    }
    const MeterDescription description = descriptionOf(mHome, result.meterType);
    warnOfDamage(description);
    // Claimed before any file path is built; the local identifier is then filled with the device
    // id only for the output text.
    QString identifier = meterIdentifier(description, result.lines);
    claimName(identifier);
    if (identifier.isEmpty())
        identifier = QString::fromLocal8Bit(mOptions.link.deviceId);
    const ReadOutput read{mSummary.port, result.meterType, identifier, result.lines,
                          result.failures};
    archiveLater(kindOf(mOptions), result.meterType, identifier, result.lines);
    // The last record is the one just added; it exists only when archiving is on.
    if (!mArchived.isEmpty())
        mArchived.last().serialNumber = meterSerialNumber(description, result.lines);
    if (!mOptions.bufferFile.isEmpty()) {
        DataBuffer buffer;
        buffer.meterType = result.meterType;
        buffer.lines = result.lines;
        const QString path = meterPath(mOptions.bufferFile);
        // A buffer that cannot be saved records a failure, but the report and output are still
        // written.
        if (!buffer.save(path))
            fail({ExitCode::Failure, cannotWriteMessage(path)});
    }
    if (!mOptions.reportFile.isEmpty()) {
        const QString path = meterPath(mOptions.reportFile);
        int pages = 0;
        // A configuration with a report layout of its own is reported through it, as the
        // window does.
        const QString layout = configurationReport(mHome, mOptions.configuration).isEmpty()
                                   ? QString()
                                   : mOptions.configuration;
        // `pages` is filled by the report writer and shown in the progress step.
        if (auto error = mReports.write(result.meterType, result.lines, path, &pages, layout))
            fail(*error);
        else
            progress.step(QStringLiteral("Отчет: ") + path + QStringLiteral(", страниц: ") +
                          QString::number(pages));
    }
    // The files first: standard output may be a pipe that closes early.
    output(outputPath(),
           mOptions.json ? jsonText(readJson(description, read)) : readText(description, read));
    // Example: three refused requests with no earlier failure give Refused and a status ending in
    // 3.
    if (!result.failures.isEmpty() && mSummary.code == ExitCode::Success)
        mSummary = {mSummary.port, mSummary.name, ExitCode::Refused,
                    QStringLiteral("Ошибочные запросы: ") +
                        QString::number(result.failures.size())};
}

void MeterRun::writeGeneric(const ExchangeResult &result, const QByteArray &message) {
    // Parsed once; the serial number from the rows names, archives and marks the record.
    const QList<genericreadout::ObisRow> rows = genericreadout::parseRows(result.lines);
    claimName(genericreadout::serialNumber(rows));
    // Archived before identification is checked, so a missing identification still reaches the
    // archive with the ProtocolError status.
    archiveLater(ExchangeKind::StandardRead, result.meterType, genericreadout::serialNumber(rows),
                 result.lines);
    if (!mArchived.isEmpty())
        mArchived.last().serialNumber = genericreadout::serialNumber(rows);
    const auto id = genericreadout::parseIdentification(message);
    // Without an identification message no output is written, only the error.
    if (!id)
        return fail({ExitCode::ProtocolError, QStringLiteral("ERR130\r\nОшибка протокола обмена!"
                                                             "\r\nНет сообщения идентификации")});
    output(outputPath(), mOptions.json ? jsonText(genericreadout::json(mSummary.port, *id, rows))
                                       : genericreadout::csv(*id, rows));
}

void MeterRun::writeInfo(const ExchangeResult &result) {
    const MeterDescription description = descriptionOf(mHome, result.meterType);
    warnOfDamage(description);
    const InfoOutput info{mSummary.port, result.meterType, infoFields(description, result.info)};
    // The same identifier names the files and the archive record.
    claimName(infoIdentifier(info));
    archiveLater(ExchangeKind::Information, result.meterType, infoIdentifier(info), result.info);
    output(outputPath(), mOptions.json ? jsonText(infoJson(info)) : infoText(info));
}

void MeterRun::writeWrite(const ExchangeResult &result) {
    claimName({});
    // The clock lines are noted on standard error, not in the output.
    if (const QStringList clock = programwrite::clockLines(mRequests, mOptions.clock);
        !clock.isEmpty())
        console::printError(mSummary.port, programwrite::clockNote(clock));
    // The meter's failures become the refused lines; outputWrite() fills in port, type and device
    // id.
    const WriteOutput write =
        outputWrite(WriteOutput::of(mRequests, result.failures), result.meterType);
    archiveLater(ExchangeKind::ProgramWrite, result.meterType, write.identifier, result.lines);
    // Example: two ignored parameters give Refused and a status ending in 2, unless an earlier
    // failure was kept.
    if (!write.refused.isEmpty() && mSummary.code == ExitCode::Success)
        mSummary = {mSummary.port, mSummary.name, ExitCode::Refused,
                    QStringLiteral("Игнорировано параметров: ") +
                        QString::number(write.refused.size())};
}

void MeterRun::writeInterrupted(const WriteOutcome &outcome) {
    // No meter type is known for an interrupted write; the identifier is still the device id.
    outputWrite(WriteOutput::interrupted(outcome), {});
}

// Returns the completed copy so writeWrite() can archive under its identifier.
WriteOutput MeterRun::outputWrite(WriteOutput write, const QString &meterType) {
    write.port = mSummary.port;
    write.meterType = meterType;
    write.identifier = QString::fromLocal8Bit(mOptions.link.deviceId);
    output(outputPath(), mOptions.json ? jsonText(writeJson(write)) : writeText(write));
    return write;
}

void MeterRun::writeCollectorData(const ExchangeResult &result) {
    claimName({});
    // The lines are joined with CRLF into one text before they are split per meter.
    const CollectorSplit split = collectordata::split(result.lines.join(QStringLiteral("\r\n")));
    if (mOptions.outDirGiven)
        QDir().mkpath(mOptions.outDir);
    // The numbers come from the collector as it sent them: its files are named the way the
    // several-meter outputs are, so no number ("../x", "a/b") leads a file out of the folder and
    // two meters of one number do not overwrite each other.
    OutputNames fileNames;
    for (const T_Password &meter : split.meters) {
        const QStringList lines = dcutemplates::linesOf(meter.CList);
        const MeterDescription description = descriptionOf(mHome, meter.MType);
        const ReadOutput read{
            mSummary.port, meter.MType, meterIdentifier(description, lines), lines, {}};
        archiveLater(ExchangeKind::CollectorRead, meter.MType, read.identifier, lines);
        QJsonObject json = readJson(description, read);
        json.insert(QStringLiteral("number"), meter.Number);
        // JSON puts the number inside the object, one per line; text puts a NUMBER line before
        // each list.
        const QString text =
            mOptions.json ? QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) +
                                QLatin1Char('\n')
                          : QStringLiteral("NUMBER ") + meter.Number + QLatin1Char('\n') +
                                readText(description, read) + QLatin1Char('\n');
        // One file per polled meter with --out-dir, else one object (or list) after another.
        const QString path =
            mOptions.outDirGiven
                ? QDir(mOptions.outDir)
                      .filePath(fileNames.claim(meter.Number, {}, QStringLiteral("meter")) +
                                (mOptions.json ? QStringLiteral(".json") : QStringLiteral(".txt")))
                : QStringLiteral("-");
        // A failed file is recorded, but the remaining meters are still written.
        output(path, text);
    }
}

// Only the first claim waits for its turn; a later claim uses plain claim(), since this meter's
// turn has already ended.
QString MeterRun::claimName(const QString &identifier) {
    const QString deviceId = QString::fromLocal8Bit(mOptions.link.deviceId);
    mSummary.name = mInTurn && !mClaimed
                        ? mNames.claimInTurn(mPosition, identifier, deviceId, mSummary.port)
                        : mNames.claim(identifier, deviceId, mSummary.port);
    mClaimed = true;
    return mSummary.name;
}

// One meter writes to standard output; several write to outDir/name with .json, else .csv for
// --generic, else .txt.
QString MeterRun::outputPath() const {
    if (!mOptions.severalMeters())
        return QStringLiteral("-");
    return QDir(mOptions.outDir)
        .filePath(mSummary.name + (mOptions.json      ? QStringLiteral(".json")
                                   : mOptions.generic ? QStringLiteral(".csv")
                                                      : QStringLiteral(".txt")));
}

QString MeterRun::meterPath(const QString &path) const {
    // Example: "out/report.pdf" for the meter named 123 becomes "out/report-123.pdf".
    return mOptions.severalMeters() ? OutputNames::forMeter(path, mSummary.name) : path;
}

void MeterRun::output(const QString &path, const QString &text) {
    // A write failure is recorded as Failure, and the caller goes on.
    if (!console::writeText(path, text))
        fail({ExitCode::Failure, cannotWriteMessage(path)});
}

void MeterRun::warnOfDamage(const MeterDescription &description) {
    const QString damage = description.damage();
    if (damage.isEmpty())
        return;
    // The values are still listed, only less formatted: a warning with its own exit code.
    console::printError(mSummary.port, damage);
    // Only the first line of the damage message becomes the status.
    if (mSummary.code == ExitCode::Success)
        mSummary = {mSummary.port, mSummary.name, ExitCode::DamagedInput,
                    damage.section(QStringLiteral("\r\n"), 0, 0)};
}

void MeterRun::archiveLater(ExchangeKind kind, const QString &meterType, const QString &identifier,
                            const QStringList &answer) {
    // Without --archive nothing is kept, which is why callers check mArchived before last().
    if (!mOptions.archive)
        return;
    CompletedExchange exchange;
    exchange.kind = kind;
    exchange.meterType = meterType;
    exchange.identifier = identifier;
    exchange.answer = answer;
    exchange.port = mSummary.port;
    if (kind == ExchangeKind::ProgramWrite)
        exchange.sent = mRequests; // as sent, the clock lines with their time
    // Every kind carries the failures of the whole exchange, taken from mResult.
    exchange.refused = mResult.failures; // requests the meter refused, with the reasons

    mArchived.append(exchange);
}

void MeterRun::archive() {
    for (CompletedExchange &exchange : mArchived) {
        // Stamped now rather than in archiveLater(), so failures recorded after a record was kept
        // still reach it.
        exchange.resultEvent = mSummary.status;
        exchange.resultCode = int(mSummary.code);
    }
    // An archive failure is only printed; the summary and outputs stay as they are.
    if (const std::optional<QString> error = archiveExchanges(mOptions.archiveName, mArchived))
        console::printError(mSummary.port, *error);
    mArchived.clear();
}

// Every message is printed. Only the first sets the code, with its first line as status:
// "ERR130\r\n…" gives the status "ERR130".
void MeterRun::fail(const CliError &error) {
    console::printError(mSummary.port, error.message);
    if (mSummary.code != ExitCode::Success)
        return;
    mSummary.code = error.code;
    mSummary.status = error.message.section(QStringLiteral("\r\n"), 0, 0);
}

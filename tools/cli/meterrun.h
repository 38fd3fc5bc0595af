#pragma once

#include "clioptions.h"
#include "exitcode.h"
#include "meterexchange.h"
#include "velkora/core/archive/completedexchange.h"
#include "writeoutput.h"

#include <memory>
#include <QString>
#include <QStringList>

class MeterDescription;

class OutputNames;
class ProgressReport;
class ReportWriter;

// How one meter's command ended, for the summary of a run over several meters.
struct MeterSummary {
    QString port;
    QString name; // the name its output files carry
    ExitCode code = ExitCode::Success;
    QString status; // "Выполнено", or the code line of its message
};

// The command of the command line for one meter: open its port, run the exchange, write the
// outputs, report failures with the system's coded messages on standard error. Two steps, so
// that many lines can be spoken to at once while the outputs are written one meter at a time:
// exchange() on the thread that is to own the meter's link, then complete() where the outputs
// are written.
class MeterRun {
public:
    // `position`: the meter's place among the ports of the run (names its partial trace file).
    MeterRun(const CliOptions &options, QString home, ReportWriter &reports, OutputNames &names,
             int position = 0);
    ~MeterRun();
    MeterRun(const MeterRun &) = delete;
    MeterRun &operator=(const MeterRun &) = delete;

    MeterSummary run(const QString &port);
    // The outputs are written on the meter's own thread, beside other meters': the name is
    // claimed in turn (OutputNames::claimInTurn) at the meter's position.
    void claimInTurn() { mInTurn = true; }
    // Opens the meter's port on a link of its own and runs the command's exchange.
    void exchange(const QString &port);
    // Writes the outputs of the exchange; the meter's summary.
    MeterSummary complete();

private:
    struct Observers;

    ExchangeResult exchange(MeterExchange &link, ProgressReport &progress) const;
    void writeOutputs(const ExchangeResult &result, ProgressReport &progress);
    void writeRead(const ExchangeResult &result, ProgressReport &progress);
    void writeInfo(const ExchangeResult &result);
    // read --generic: the identification `message` and the readout as OBIS rows.
    void writeGeneric(const ExchangeResult &result, const QByteArray &message);
    void writeWrite(const ExchangeResult &result);
    // The lines of a write that ended early: those that went in and those that did not.
    void writeInterrupted(const WriteOutcome &outcome);
    // Writes the result of a write to the meter's text or JSON output; returns it completed.
    WriteOutput outputWrite(WriteOutput write, const QString &meterType);
    // dcu read: the collected data split per polled meter, each meter's list or JSON object.
    void writeCollectorData(const ExchangeResult &result);
    // The meter's name for its files, and the path of its text or JSON output ("-": stdout).
    QString claimName(const QString &identifier);
    QString outputPath() const;
    QString meterPath(const QString &path) const;
    void output(const QString &path, const QString &text);
    // A damaged description of the meter's type: a warning and exit code 7.
    void warnOfDamage(const MeterDescription &description);
    void fail(const CliError &error);
    // Keeps a completed exchange (one polled meter of a collector) for the archive.
    void archiveLater(ExchangeKind kind, const QString &meterType, const QString &identifier,
                      const QStringList &answer);
    // Stores what archiveLater() kept, with the meter's result; a failure is reported and
    // changes neither the outputs nor the exit code.
    void archive();

    const CliOptions &mOptions;
    QString mHome;
    ReportWriter &mReports;
    OutputNames &mNames;
    int mPosition;
    MeterSummary mSummary;
    std::unique_ptr<Observers> mObservers;
    ExchangeResult mResult;
    QString mTracePath;
    bool mTraceFailed = false;
    bool mInTurn = false;
    bool mClaimed = false;
    QStringList mRequests; // write, program: the lines as written (the clock read at the start)
    QList<CompletedExchange> mArchived;
};

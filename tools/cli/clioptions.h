#pragma once

#include "exitcode.h"
#include "velkora/core/session/linesettings.h"
#include "velkora/core/session/programwrite.h"

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class SettingsStore;

enum class CliCommand {
    Read,
    ReadSome,
    Info,
    Write,
    Report,
    DcuProgram,
    DcuRead,
    Program,
    Archive
};

// How the meter line is driven; the defaults are the program's stored settings.
struct LinkSettings {
    LineSettings line;       // speed, check code (--check), RTS, answer timer, timing, parity
    bool fixedSpeed = false; // exchange at the start speed only
    QByteArray deviceId;     // the identifier of the sign-on, Windows-1251
};

struct CliOptions {
    CliCommand command = CliCommand::Read;
    QStringList ports;          // one meter per port, read in turn
    QString simulateType;       // a virtual meter of this type instead of ports
    bool simulatePaced = false; // --pace: its bytes take their time at the line speed
    QString simulateState;      // --state: the virtual meter's values kept in this file
    LinkSettings link;
    QStringList requests; // read-some: requests; write, program: request lines with values
    QString programFile;  // program: the program file (.sav)
    QString programType;  // program: the meter type the file is for (from the file)
    // read-some --selection FILE.smr: the meter type the selection file was saved for (checked
    // against the sign-on) and its configuration name (its own report layout, when it has one).
    bool quick = false; // read-some --quick: each request as a frame of its own (quick read)
    QString selectionType;
    QString configuration;
    QByteArray password; // write: the meter password, Windows-1251
    // write, program: whose rights the write has (empty: the default user's) and where that
    // user's password is read (empty: asked on the terminal).
    QString user;
    QString userPasswordFile;
    int accessLevel = 0; // the access level found for them before anything is written
    // program: the lines that take the computer's clock, and what goes into the multi-value
    // parameters.
    QList<WriteClock> clock;
    QStringList writeSummary;
    bool json = false;
    bool quiet = false;
    // read --generic: any IEC 62056-21 meter without a description; its identification and its
    // readout as OBIS rows (JSON with --json, else CSV).
    bool generic = false;
    // Each line of a parallel run has a thread and a link of its own in this one process.
    static constexpr int kMaxParallel = 256;
    int parallel = 1;   // several meters: up to this many lines spoken to at once, one link each
    QString bufferFile; // read, read-some: written; report: read
    QString reportFile; // read, read-some: the report written after the read
    QString outFile;    // report: the report written
    QString outDir;     // several meters: the folder of the per-meter text or JSON files
    QString traceFile;
    QString templatesFile;    // dcu program: the template file (.ptn)
    bool outDirGiven = false; // --out-dir was given: one file per meter (dcu read)
    QString home;             // empty: the home folder of the settings or $VELKORA_HOME
    QDateTime reportTime;     // invalid: now
    // Every read, write, program and collector read is archived once complete, unless
    // --no-archive; in --archive NAME, else the program's database (BaseNameD), else the default
    // archive file.
    bool archive = true;
    QString archiveName;
    QStringList archiveArguments; // archive: the sub-command and its arguments

    bool severalMeters() const { return ports.size() > 1; }
    bool writes() const { return command == CliCommand::Write || command == CliCommand::Program; }
};

// The command line read: options, or the help text, or a usage error.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    QString help;
    CliError error;
};

// The report formats chosen by a file's extension: pdf, rtf, csv (the ';' export) and kxr.
bool isReportFileName(const QString &path);

// Reads the arguments (the program name first); defaults come from `settings`.
ParsedCommandLine parseCommandLine(const QStringList &arguments, const SettingsStore &settings);

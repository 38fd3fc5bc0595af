/*
 * Turns the tool's command line into a CliOptions value, a help text or a usage error.
 * parseCommandLine registers every option of Options on a QCommandLineParser, answers --help with
 * the help text, and otherwise hands the parser to Reader. Reader dispatches on the first
 * positional word: dcu and archive have readers of their own, and the other words map through
 * commandOf. For those commands it checks the general options, then the command's own, then,
 * except for report, the connection and the line settings, in that order. The first failing check
 * stores its message and the whole parse becomes a usage result; values not given come from the
 * stored program settings.
 */
#include "clioptions.h"

#include "common/cp1251.h"
#include "common/description/cp1251file.h"
#include "common/settingsstore.h"
#include "meterlink/speedtable.h"
#include "velkora/core/options/portsettings.h"
#include "velkora/core/options/programoptions.h"
#include "velkora/core/options/serialports.h"
#include "velkora/core/selection/selectionfile.h"
#include "velkora/core/selection/selectionmessages.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// The help text shown by --help, listing commands, options in prose and the exit codes the tool
// returns; it is passed to the parser as UTF-8.
const char *const kDescription = R"help(Reads, writes and reports meters without windows.

Commands:
  read               full readout of the meter
  read-some REQ...   list read of the requests given (e.g. TIME_() DATE_()), or of a
                     selection file with --selection FILE.smr
  info               the information session's six fields
  write LINE...      list write of the request lines given (e.g. "TIME_(12:00:00)")
  program FILE.sav   list write of the values of a program file, gathered and checked
                     through the type's programming layout as the programming window does
  report             a report from a buffer file: --buffer FILE.buf --out FILE
  dcu program FILE.ptn   programs the data collector DCU4100 with the templates of FILE
                         (password block, then template block)
  dcu read           reads the data collector: one parameter list (or JSON object) per polled
                     meter; with --out-dir one file per meter named after its number

  archive list [TEXT]       the archived meters (identifier, serial number or type TEXT) and
                            their exchanges, the latest first
  archive show RECORD       one archived exchange with its answer lines
  archive diff RECORD RECORD    the parameters that differ between two reads
  archive export RECORD FILE.buf    an archived read as a buffer file
  archive import FOLDER     the buffer files (.buf) of FOLDER as archived reads; files imported
                            before are skipped
Every read, write, program and dcu read is archived when it completes (--no-archive: not;
--archive NAME: another archive, a file or postgresql://host/db). A failed archive write is
reported; the outputs and the exit code stay as they were.
Output: the parameter list text on standard output, or --json; --buffer writes the buffer
file, --report (and report's --out) a report by extension: .pdf, .rtf, .csv (';'), .kxr.
Several meters (--port repeated, or --ports-file): the command runs for each in turn; every
output goes to a file named after the meter's identifier, and a summary ends the run.
Progress goes to standard error; coded messages of the system too.

Exit codes:
  0  success
  1  a file, a description or a report failed (the coded message says which)
  2  usage error
  3  the port could not be opened or written (ERR230, ERR110)
  4  no answer from the meter (ERR120)
  5  protocol or receive error, with its code (ERR130, ERR140)
  6  the meter refused some requests (write, program, read-some)
  7  done, but the buffer file or the type's description held lines of wrong construction
Several meters: the code of the first meter that did not succeed.)help";

// One QCommandLineOption per flag. Those built with a third argument take a value, whose name
// appears in the help; the rest are switches. Reader queries the very instance that was
// registered, so both sides always agree on the names.
struct Options {
    QCommandLineOption port{QStringLiteral("port"),
                            QStringLiteral("Serial port of a meter (default: the stored port)."),
                            QStringLiteral("path")};
    QCommandLineOption portsFile{QStringLiteral("ports-file"),
                                 QStringLiteral("File of ports, one a line ('#' comments)."),
                                 QStringLiteral("file")};
    QCommandLineOption simulate{QStringLiteral("simulate"),
                                QStringLiteral("Read a virtual meter of this type."),
                                QStringLiteral("type")};
    QCommandLineOption speed{QStringLiteral("speed"),
                             QStringLiteral("Start speed in baud (default: stored)."),
                             QStringLiteral("baud")};
    QCommandLineOption fixedSpeed{QStringLiteral("fixed-speed"),
                                  QStringLiteral("Exchange at the start speed only.")};
    // Without --check the stored code is used, except that read --generic switches to xor in
    // readLink.
    QCommandLineOption check{
        QStringLiteral("check"),
        QStringLiteral("Check code bcc, crc or xor (the exclusive-or BCC of IEC 62056-21) "
                       "(default: stored; read --generic: xor)."),
        QStringLiteral("code")};
    QCommandLineOption lead{QStringLiteral("lead"),
                            QStringLiteral("Pause before each frame, RTS raised (default: stored, "
                                           "100)."),
                            QStringLiteral("ms")};
    QCommandLineOption trail{QStringLiteral("trail"),
                             QStringLiteral("Pause after each frame, RTS held (default: stored, "
                                            "35)."),
                             QStringLiteral("ms")};
    QCommandLineOption reaction{QStringLiteral("reaction"),
                                QStringLiteral("Reaction time before a reply frame (default: "
                                               "stored, 20)."),
                                QStringLiteral("ms")};
    QCommandLineOption speedDelay{QStringLiteral("speed-delay"),
                                  QStringLiteral("Pause between the option select and the speed "
                                                 "change (default: stored, 0)."),
                                  QStringLiteral("ms")};
    QCommandLineOption optical{QStringLiteral("optical"),
                               QStringLiteral("Timing for an optical head: no pauses around "
                                              "frames (--lead 0 --trail 0).")};
    QCommandLineOption softParity{QStringLiteral("soft-parity"),
                                  QStringLiteral("7E1 made by the driver on a line that runs "
                                                 "8N1 (default: stored).")};
    QCommandLineOption generic{QStringLiteral("generic"),
                               QStringLiteral("read: any IEC 62056-21 meter; identification and "
                                              "OBIS rows (CSV, or --json).")};
    // The range 1 to CliOptions::kMaxParallel is enforced in readCommon.
    QCommandLineOption parallel{QStringLiteral("parallel"),
                                QStringLiteral("Several meters: up to N lines at once, in "
                                               "this one process."),
                                QStringLiteral("N")};
    QCommandLineOption rts{QStringLiteral("rts"),
                           QStringLiteral("RTS control direct or inverse (default: stored)."),
                           QStringLiteral("polarity")};
    QCommandLineOption id{QStringLiteral("id"),
                          QStringLiteral("Device identifier for the sign-on (default: none)."),
                          QStringLiteral("text")};
    QCommandLineOption password{QStringLiteral("password"),
                                QStringLiteral("Meter password for write (default: stored)."),
                                QStringLiteral("text")};
    // The user's password itself is not read here; only the user name and the optional password
    // file are carried in the options.
    QCommandLineOption user{QStringLiteral("user"),
                            QStringLiteral("write, program: with the rights of this user (its "
                                           "description); the password is asked on the terminal "
                                           "(default: the default user's rights)."),
                            QStringLiteral("name")};
    QCommandLineOption userPasswordFile{
        QStringLiteral("user-password-file"),
        QStringLiteral("--user: read the user's password from the first line of this file."),
        QStringLiteral("file")};
    QCommandLineOption answerTimeout{QStringLiteral("answer-timeout"),
                                     QStringLiteral("Answer timer in ms (default: 3000)."),
                                     QStringLiteral("ms")};
    QCommandLineOption selection{QStringLiteral("selection"),
                                 QStringLiteral("read-some: the requests of a selection file."),
                                 QStringLiteral("FILE.smr")};
    // --pace and --state are accepted only together with --simulate; readConnection rejects them
    // otherwise.
    QCommandLineOption pace{
        QStringLiteral("pace"),
        QStringLiteral("--simulate: the virtual meter's bytes take their time at the line speed "
                       "(10 bits a character), as on a real line.")};
    QCommandLineOption state{
        QStringLiteral("state"),
        QStringLiteral("--simulate: the virtual meter keeps its written values and clock in this "
                       "file between runs."),
        QStringLiteral("file")};
    QCommandLineOption quick{QStringLiteral("quick"),
                             QStringLiteral("read-some: a quick read, each request a sign-on "
                                            "and read frame of its own.")};
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("Output as JSON.")};
    QCommandLineOption buffer{QStringLiteral("buffer"),
                              QStringLiteral("Buffer file to write (report: to read)."),
                              QStringLiteral("file")};
    QCommandLineOption report{QStringLiteral("report"),
                              QStringLiteral("Report to write after the read."),
                              QStringLiteral("file")};
    QCommandLineOption out{QStringLiteral("out"), QStringLiteral("report: the report to write."),
                           QStringLiteral("file")};
    QCommandLineOption outDir{QStringLiteral("out-dir"),
                              QStringLiteral("Folder of the per-meter outputs (default: .)."),
                              QStringLiteral("dir")};
    QCommandLineOption trace{QStringLiteral("trace"),
                             QStringLiteral("Every frame and chunk with direction and time."),
                             QStringLiteral("file")};
    QCommandLineOption quiet{QStringLiteral("quiet"), QStringLiteral("No progress.")};
    QCommandLineOption home{QStringLiteral("home"),
                            QStringLiteral("Home folder instead of the stored one."),
                            QStringLiteral("dir")};
    QCommandLineOption reportTime{QStringLiteral("report-time"),
                                  QStringLiteral("Time printed in report footers (ISO 8601)."),
                                  QStringLiteral("time")};

    QCommandLineOption noArchive{QStringLiteral("no-archive"),
                                 QStringLiteral("Do not archive the exchange.")};
    QCommandLineOption archive{
        QStringLiteral("archive"),
        QStringLiteral("Archive: a file, or postgresql://host/db (password from ~/.pgpass) "
                       "(default: the stored database, else the data folder's archive.db)."),
        QStringLiteral("name")};

    // Every option to register. An option left out here is unknown to the parser, which then fails
    // the parse when it is given.
    QList<QCommandLineOption> all() const {
        return {port,     portsFile,     simulate,   speed,     fixedSpeed, check,   rts,     id,
                password, answerTimeout, json,       buffer,    report,     out,     outDir,  trace,
                quiet,    home,          reportTime, selection, pace,       quick,   state,   lead,
                trail,    reaction,      speedDelay, optical,   softParity, generic, parallel, user,
                userPasswordFile, noArchive, archive};
    }
};

// A usage result: no options, no help text, and the Usage exit code with the message.
ParsedCommandLine usage(const QString &message) {
    return {std::nullopt, {}, {ExitCode::Usage, message}};
}

// Line settings as the program stores them. A stored speed value that speedtable::isValid rejects
// falls back to 0; check code and RTS come from the program options, timing and soft parity from
// the port settings.
LinkSettings storedLink(const SettingsStore &settings) {
    LinkSettings link;
    const int speed = PortSettings::load(settings).baudRate;
    link.line.startSpeed = speedtable::isValid(speed) ? speed : 0;
    const ProgramOptions options = ProgramOptions::load(settings);
    link.line.checkCode = options.checkCode;
    link.line.rtsDirect = options.rtsDirect;
    const PortSettings port = PortSettings::load(settings);
    link.line.timing = port.timing;
    link.line.softParity = port.softParity;
    return link;
}

// Matches the text against each table baud by exact string comparison, so "9600" matches while
// "09600" does not; the result is the table index, not the baud.
std::optional<int> speedIndex(const QString &baud) {
    for (int index = 0; index < speedtable::kCount; ++index)
        if (baud == QString::number(speedtable::baudOf(index)))
            return index;
    return std::nullopt;
}

// Every baud of the table separated by spaces, for the --speed error message.
QString speedList() {
    QStringList bauds;
    for (int index = 0; index < speedtable::kCount; ++index)
        bauds.append(QString::number(speedtable::baudOf(index)));
    return bauds.join(u' ');
}

// The port of the program's port settings: the device path typed by the user, else the listed
// port of the stored index.
QString storedPort(const SettingsStore &settings) {
    const PortSettings stored = PortSettings::load(settings);
    if (!stored.device.isEmpty())
        return stored.device;
    // An empty result here makes readConnection ask for --port, --ports-file or --simulate.
    return systemSerialPorts().value(stored.port);
}

// Only the six plain commands. dcu and archive are caught in Reader::read before this lookup, so
// they are never returned here.
std::optional<CliCommand> commandOf(const QString &name) {
    static const QList<std::pair<QString, CliCommand>> kCommands{
        {QStringLiteral("read"), CliCommand::Read},
        {QStringLiteral("read-some"), CliCommand::ReadSome},
        {QStringLiteral("info"), CliCommand::Info},
        {QStringLiteral("write"), CliCommand::Write},
        {QStringLiteral("program"), CliCommand::Program},
        {QStringLiteral("report"), CliCommand::Report}};
    for (const auto &[text, command] : kCommands)
        if (text == name)
            return command;
    return std::nullopt;
}

// A request or request line: an address, then an argument in parentheses.
bool isRequest(const QString &text) {
    // The '(' must come after at least one character so that an address exists. "TIME_()" passes,
    // while "(x)" fails on the position and "TIME_(" on the missing ')'.
    return text.indexOf(QLatin1Char('(')) > 0 && text.endsWith(QLatin1Char(')'));
}

// Returns the Windows-1251 bytes, or nullopt with a message naming `what` in *error; *error is
// left alone on success.
std::optional<QByteArray> encoded(const QString &text, const QString &what, QString *error) {
    auto bytes = cp1251::encode(text);
    if (!bytes)
        *error = what + QStringLiteral(" holds a character without a Windows-1251 form");
    return bytes;
}

// Fills opts step by step; every check that fails goes through fail and returns false. It keeps
// references to the parser, the options and the settings, which parseCommandLine keeps alive for
// the whole read.
class Reader {
public:
    Reader(const QCommandLineParser &parser, const Options &o, const SettingsStore &settings)
        : p(parser), o(o), mSettings(settings) {}

    // Anything after the command word is taken as requests here; readCommand later decides whether
    // the command accepts them.
    ParsedCommandLine read() {
        const QStringList positional = p.positionalArguments();
        if (positional.isEmpty())
            return usage(QStringLiteral("no command; see --help"));
        if (positional.first() == QStringLiteral("dcu"))
            return readDcu(positional.mid(1));
        if (positional.first() == QStringLiteral("archive"))
            return readArchive(positional.mid(1));
        const auto command = commandOf(positional.first());
        if (!command)
            return usage(QStringLiteral("unknown command: ") + positional.first());
        opts.command = *command;
        opts.requests = positional.mid(1);
        // Evaluation stops at the first failing step, whose message is in mError. report skips the
        // connection and link steps because it works from a file.
        if (!readCommon() || !readCommand() ||
            (opts.command != CliCommand::Report && (!readConnection() || !readLink())))
            return usage(mError);
        return {opts, {}, {}};
    }

private:
    bool fail(const QString &message) {
        mError = message;
        return false;
    }

    // "dcu program FILE.ptn" or "dcu read": the data collector on one port.
    ParsedCommandLine readDcu(const QStringList &arguments) {
        const QString sub = arguments.value(0);
        // dcu program takes exactly one templates file and dcu read takes nothing more; any other
        // shape is a usage error.
        if (sub == QStringLiteral("program") && arguments.size() == 2) {
            opts.command = CliCommand::DcuProgram;
            opts.templatesFile = arguments[1];
        } else if (sub == QStringLiteral("read") && arguments.size() == 1) {
            opts.command = CliCommand::DcuRead;
        } else {
            return usage(QStringLiteral("dcu takes: program FILE.ptn, or read"));
        }
        if (!readCommon() || !readConnection() || !readLink())
            return usage(mError);
        // readCommon always sets outDir, with "." when absent, so this flag alone tells whether
        // --out-dir was actually given.
        opts.outDirGiven = p.isSet(o.outDir);
        for (const auto *option : {&o.buffer, &o.report, &o.out})
            if (p.isSet(*option))
                return usage(QStringLiteral("dcu does not take --") + option->names().first());
        // Checked after readConnection, so ports from --port and from --ports-file both count.
        if (opts.severalMeters())
            return usage(QStringLiteral("dcu works with one collector: give one --port"));
        return {opts, {}, {}};
    }

    // "archive list|show|diff|export|import ...": the archive without a meter.
    ParsedCommandLine readArchive(const QStringList &arguments) {
        // Each subcommand with the least and most arguments it takes after its name. For example,
        // "archive diff 5" has one argument, below the two diff needs, and is refused.
        static const QList<std::pair<QString, std::pair<int, int>>> kCounts{
            {QStringLiteral("list"), {0, 1}},
            {QStringLiteral("show"), {1, 1}},
            {QStringLiteral("diff"), {2, 2}},
            {QStringLiteral("export"), {2, 2}},
            {QStringLiteral("import"), {1, 1}}};
        const QString sub = arguments.value(0);
        const int given = int(arguments.size()) - 1;
        bool known = false;
        for (const auto &[name, count] : kCounts)
            known |= name == sub && given >= count.first && given <= count.second;
        if (!known)
            return usage(QStringLiteral("archive takes: list [TEXT], show RECORD, diff RECORD "
                                        "RECORD, export RECORD FILE.buf, import FOLDER"));
        opts.command = CliCommand::Archive;
        // The whole list, subcommand word included, is kept; runArchiveCommand reads the word at
        // index 0.
        opts.archiveArguments = arguments;
        // The archive needs no port or line settings, only the general options, which also supply
        // archiveName.
        if (!readCommon())
            return usage(mError);
        return {opts, {}, {}};
    }

    bool readCommon() {
        // Archiving is on unless --no-archive is given.
        opts.archive = !p.isSet(o.noArchive);
        // Without --archive the stored database name is used.
        opts.archiveName =
            p.isSet(o.archive) ? p.value(o.archive) : ProgramOptions::load(mSettings).baseName;
        opts.json = p.isSet(o.json);
        opts.quiet = p.isSet(o.quiet);
        opts.bufferFile = p.value(o.buffer);
        opts.reportFile = p.value(o.report);
        opts.outFile = p.value(o.out);
        opts.outDir = p.isSet(o.outDir) ? p.value(o.outDir) : QStringLiteral(".");
        opts.traceFile = p.value(o.trace);
        opts.home = p.value(o.home);
        opts.generic = p.isSet(o.generic);
        if (p.isSet(o.parallel)) {
            bool ok = false;
            // toInt fails on text such as "abc"; "0" parses but is out of range, so both are
            // refused with the same message.
            opts.parallel = p.value(o.parallel).toInt(&ok);
            if (!ok || opts.parallel < 1 || opts.parallel > CliOptions::kMaxParallel)
                return fail(QStringLiteral("--parallel takes 1 to ") +
                            QString::number(CliOptions::kMaxParallel));
        }
        if (p.isSet(o.reportTime)) {
            // The time must be ISO 8601 as Qt reads it; text that does not parse gives an invalid
            // time and a usage error.
            opts.reportTime = QDateTime::fromString(p.value(o.reportTime), Qt::ISODate);
            if (!opts.reportTime.isValid())
                return fail(QStringLiteral("--report-time takes an ISO 8601 time"));
        }
        // Only the extension is checked here; readCommand later limits --report to the read
        // commands.
        if (!opts.reportFile.isEmpty() && !isReportFileName(opts.reportFile))
            return fail(QStringLiteral("--report takes a .pdf, .rtf, .csv or .kxr file"));
        return true;
    }

    // read-some --selection: the selection file's requests after those given.
    bool readSelection() {
        // Without --selection the requests stay as given.
        if (!p.isSet(o.selection))
            return true;
        if (opts.command != CliCommand::ReadSome)
            return fail(QStringLiteral("--selection goes with read-some"));
        const QString path = p.value(o.selection);
        const SelectionFile file = readSelectionFile(path);
        if (file.error != SelectionFile::Error::None)
            return fail(selectionmessages::fileError(file, path));
        // A selection file that loads but holds no lines is refused rather than producing an empty
        // read.
        if (file.lines.isEmpty())
            return fail(selectionmessages::fileLoadError() +
                        QStringLiteral("\r\nНет запросов: \"") + path + QLatin1Char('"'));
        // The file's requests come after any given on the command line, and both are checked as
        // requests in readCommand.
        for (const SelectionFileLine &line : file.lines)
            opts.requests.append(line.request);
        opts.selectionType = file.meterType;
        // The configuration name is derived from the selection file's path.
        opts.configuration = configurationNameOf(path);
        return true;
    }

    bool readCommand() {
        // program has checks of its own and returns here, skipping the selection, --quick and
        // request checks below.
        if (opts.command == CliCommand::Program)
            return readProgramCommand();
        if (!readSelection())
            return false;
        opts.quick = p.isSet(o.quick);
        if (opts.quick && opts.command != CliCommand::ReadSome)
            return fail(QStringLiteral("--quick goes with read-some"));
        // Only read-some and write take request arguments; other commands refuse them, and these
        // two refuse an empty list.
        const bool takesRequests =
            opts.command == CliCommand::ReadSome || opts.command == CliCommand::Write;
        if (!takesRequests && !opts.requests.isEmpty())
            return fail(QStringLiteral("unexpected arguments: ") + opts.requests.join(u' '));
        if (takesRequests && opts.requests.isEmpty())
            return fail(opts.command == CliCommand::ReadSome
                            ? QStringLiteral("ERR150\r\nНет данных для чтения!")
                            : QStringLiteral("write: no request lines given"));
        for (const QString &request : opts.requests) {
            if (!isRequest(request))
                return fail(QStringLiteral("not a request ADDR(...): ") + request);
            // Each request must have a Windows-1251 form; the request itself names it in the error
            // message.
            if (!encoded(request, request, &mError))
                return false;
        }
        // --generic suits only a plain read that writes neither a buffer file nor a report.
        if (opts.generic && (opts.command != CliCommand::Read || !opts.bufferFile.isEmpty() ||
                             !opts.reportFile.isEmpty()))
            return fail(QStringLiteral("--generic goes with read, without --buffer and --report"));
        const bool reads = opts.command == CliCommand::Read || opts.command == CliCommand::ReadSome;
        if (!reads && !opts.reportFile.isEmpty())
            return fail(QStringLiteral("--report goes with read and read-some"));
        // report is handled before the --buffer and --out restrictions below, because it needs
        // exactly those two options.
        if (opts.command == CliCommand::Report)
            return readReportCommand();
        if (!reads && !opts.bufferFile.isEmpty())
            return fail(QStringLiteral("--buffer goes with read, read-some and report"));
        if (!opts.outFile.isEmpty())
            return fail(QStringLiteral("--out goes with report"));
        return true;
    }

    bool readProgramCommand() {
        if (opts.requests.size() != 1)
            return fail(QStringLiteral("program takes one program file (.sav)"));
        // takeFirst moves the file name out, leaving no requests behind.
        opts.programFile = opts.requests.takeFirst();
        // program writes to a meter, so options that make outputs or shape reads are refused.
        for (const auto *option : {&o.buffer, &o.report, &o.out, &o.selection, &o.quick})
            if (p.isSet(*option))
                return fail(QStringLiteral("program writes a meter: no --") +
                            option->names().first());
        return true;
    }

    bool readReportCommand() {
        // A report needs both its input buffer and its output file.
        if (opts.bufferFile.isEmpty() || opts.outFile.isEmpty())
            return fail(QStringLiteral("report needs --buffer FILE.buf and --out FILE"));
        if (!isReportFileName(opts.outFile))
            return fail(QStringLiteral("--out takes a .pdf, .rtf, .csv or .kxr file"));
        // report reads no meter, so any option that picks a line or a meter, and --json, is
        // refused.
        for (const auto *option : {&o.port, &o.portsFile, &o.simulate, &o.trace, &o.json})
            if (p.isSet(*option))
                return fail(QStringLiteral("report works offline: no ") + option->names().first());
        return true;
    }

    bool readConnection() {
        // --port may be repeated; every value is kept in the order given.
        opts.ports = p.values(o.port);
        // The ports file adds to any ports already given with --port.
        if (p.isSet(o.portsFile) && !readPortsFile(p.value(o.portsFile)))
            return false;
        opts.simulateType = p.value(o.simulate);
        opts.simulatePaced = p.isSet(o.pace);
        if (opts.simulatePaced && opts.simulateType.isEmpty())
            return fail(QStringLiteral("--pace goes with --simulate"));
        opts.simulateState = p.value(o.state);
        if (!opts.simulateState.isEmpty() && opts.simulateType.isEmpty())
            return fail(QStringLiteral("--state goes with --simulate"));
        // A virtual meter and real ports exclude each other.
        if (!opts.simulateType.isEmpty() && !opts.ports.isEmpty())
            return fail(QStringLiteral("give --port (or --ports-file) or --simulate, not both"));
        // The stored port is used only when neither ports nor a simulated type were given.
        if (opts.simulateType.isEmpty() && opts.ports.isEmpty()) {
            const QString stored = storedPort(mSettings);
            if (stored.isEmpty())
                return fail(QStringLiteral("no port stored: give --port, --ports-file or "
                                           "--simulate"));
            opts.ports.append(stored);
        }
        // Only one --simulate is accepted; simulateType above holds the last value given.
        if (p.isSet(o.simulate) && p.values(o.simulate).size() > 1)
            return fail(QStringLiteral("--simulate takes one meter type"));
        return true;
    }

    bool readPortsFile(const QString &path) {
        const auto lines = cp1251file::readLines(path);
        if (!lines)
            return fail(QStringLiteral("cannot read the ports file ") + path);
        for (const QString &line : *lines) {
            const QString port = line.trimmed();
            // Lines are trimmed, and blank lines and those starting with '#' are skipped. A '#'
            // later in a line stays part of the port name.
            if (!port.isEmpty() && !port.startsWith(QLatin1Char('#')))
                opts.ports.append(port);
        }
        // Because ports may already hold --port values, this error arises only when the file and
        // the command line give none between them.
        if (opts.ports.isEmpty())
            return fail(QStringLiteral("the ports file lists no port: ") + path);
        return true;
    }

    bool readLink() {
        LinkSettings &link = opts.link;
        // The stored settings come first; each option given afterwards overrides its part.
        link = storedLink(mSettings);
        link.fixedSpeed = p.isSet(o.fixedSpeed);
        if (p.isSet(o.speed)) {
            const auto index = speedIndex(p.value(o.speed));
            if (!index)
                return fail(QStringLiteral("--speed takes one of ") + speedList());
            // The table index of the given baud, not the baud itself, becomes the start speed.
            link.line.startSpeed = *index;
        }
        if (p.isSet(o.check) && !readCheckCode())
            return false;
        // Without --check, --generic overrides the stored check code.
        if (!p.isSet(o.check) && opts.generic) {
            // IEC 62056-21 proper speaks the exclusive-or BCC.
            link.line.checkCode = iec::CheckCode::Xor;
        }
        if (!readTiming())
            return false;
        // --soft-parity can turn soft parity on but never off against the stored setting.
        link.line.softParity = link.line.softParity || p.isSet(o.softParity);
        if (p.isSet(o.rts) && !choose(o.rts, QStringLiteral("direct"), QStringLiteral("inverse"),
                                      link.line.rtsDirect))
            return false;
        if (p.isSet(o.answerTimeout)) {
            bool ok = false;
            link.line.answerTimeoutMs = p.value(o.answerTimeout).toInt(&ok);
            // The timeout must parse and lie between 1 and 600000 ms.
            if (!ok || link.line.answerTimeoutMs < 1 || link.line.answerTimeoutMs > 600000)
                return fail(QStringLiteral("--answer-timeout takes 1 to 600000 ms"));
        }
        const auto id = encoded(p.value(o.id), QStringLiteral("--id"), &mError);
        const auto password = encoded(
            p.isSet(o.password) ? p.value(o.password) : ProgramOptions::load(mSettings).password,
            QStringLiteral("the password"), &mError);
        // Both are encoded before the test. If both fail, mError holds the password's message,
        // because the second call overwrites it.
        if (!id || !password)
            return false;
        link.deviceId = *id;
        opts.password = *password;
        opts.user = p.value(o.user);
        opts.userPasswordFile = p.value(o.userPasswordFile);
        // A password file without --user is refused.
        if (!opts.userPasswordFile.isEmpty() && opts.user.isEmpty())
            return fail(QStringLiteral("--user-password-file goes with --user"));
        return true;
    }

    bool readCheckCode() {
        // Case-insensitive, so "CRC" is accepted; any other word fails before the check code
        // changes.
        const QString value = p.value(o.check).toLower();
        if (value != QStringLiteral("bcc") && value != QStringLiteral("crc") &&
            value != QStringLiteral("xor"))
            return fail(QStringLiteral("--check takes bcc, crc or xor"));
        opts.link.line.checkCode = value == QStringLiteral("crc")   ? iec::CheckCode::Crc
                                   : value == QStringLiteral("xor") ? iec::CheckCode::Xor
                                                                    : iec::CheckCode::Bcc;
        return true;
    }

    // --optical first, then any pause given on its own.
    bool readTiming() {
        // --optical sets lead and trail first, so a --lead or --trail given alongside wins. For
        // example, --optical --lead 50 gives lead 50 with the optical head's trail.
        LineTiming &timing = opts.link.line.timing;
        if (p.isSet(o.optical)) {
            timing.leadMs = LineTiming::opticalHead().leadMs;
            timing.trailMs = LineTiming::opticalHead().trailMs;
        }
        const std::pair<const QCommandLineOption *, int *> pauses[] = {
            {&o.lead, &timing.leadMs},
            {&o.trail, &timing.trailMs},
            {&o.reaction, &timing.reactionMs},
            {&o.speedDelay, &timing.speedChangeDelayMs}};
        for (const auto &[option, value] : pauses) {
            if (!p.isSet(*option))
                continue;
            bool ok = false;
            *value = p.value(*option).toInt(&ok);
            // Each pause must parse and satisfy LineTiming::inRange, whose message gives 0 to
            // LineTiming::kMaxMs. The first bad pause stops the loop, though earlier ones are
            // already written.
            if (!ok || !LineTiming::inRange(*value))
                return fail(QStringLiteral("--") + option->names().first() +
                            QStringLiteral(" takes 0 to ") + QString::number(LineTiming::kMaxMs) +
                            QStringLiteral(" ms"));
        }
        return true;
    }

    // Case-insensitive choice between two words; isFirst is true for the first word and left
    // unchanged when the value is neither.
    bool choose(const QCommandLineOption &option, const QString &first, const QString &second,
                bool &isFirst) {
        const QString value = p.value(option).toLower();
        if (value != first && value != second)
            return fail(QStringLiteral("--") + option.names().first() + QStringLiteral(" takes ") +
                        first + QStringLiteral(" or ") + second);
        isFirst = value == first;
        return true;
    }

    const QCommandLineParser &p;
    const Options &o;
    const SettingsStore &mSettings;
    // Accumulates across the steps and is returned whole once every step has passed.
    CliOptions opts;
    // The message of the last failed check, returned as the usage text.
    QString mError;
};

} // namespace

// The suffix after the last dot, lowercased: "R.PDF" is accepted, while "report.pdf.bak" is not.
bool isReportFileName(const QString &path) {
    static const QStringList kSuffixes{QStringLiteral("pdf"), QStringLiteral("rtf"),
                                       QStringLiteral("csv"), QStringLiteral("kxr")};
    return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

ParsedCommandLine parseCommandLine(const QStringList &arguments, const SettingsStore &settings) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    // A single dash also introduces a long option, so "-port" reads as "--port".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const Options options;
    parser.addOptions(options.all());
    parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("read, read-some, info, write, program, report or dcu"));
    // Unknown options and options missing their value end here as usage errors with the parser's
    // text.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    if (parser.isSet(help))
        return {std::nullopt, parser.helpText(), {}};
    return Reader(parser, options, settings).read();
}

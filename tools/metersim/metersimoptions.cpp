/*
 * Turns the command line into MeterSimOptions with QCommandLineParser: the options are declared
 * and parsed, copied into the virtual meter's options and config, then checked against each other.
 * Each failure sets *error to one message and returns no result, and --help returns options
 * holding only the help text. intValue() and checkCodeOf() apply the range and check-code rules.
 * The cross checks at the end need the count, device, link, state, replay trace and port all read
 * first.
 */
#include "metersim/metersimoptions.h"

#include <QCommandLineParser>

namespace {

std::optional<int> intValue(const QCommandLineParser &parser, const QString &name, int low,
                            int high, int fallback, QString *error) {
    // An option that is not given yields the fallback without a range check.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (ok && value >= low && value <= high)
        return value;
    *error = QStringLiteral("--%1 takes a number from %2 to %3").arg(name).arg(low).arg(high);
    return std::nullopt;
}

// --check, or --crc; the standard meter type speaks the exclusive-or BCC of IEC 62056-21.
std::optional<iec::CheckCode> checkCodeOf(const QCommandLineParser &parser, const QString &type,
                                          QString *error) {
    const bool crc = parser.isSet(QStringLiteral("crc"));
    // Without --check, --crc picks CRC; otherwise the type decides, the standard type getting the
    // exclusive-or BCC and every other type the sum BCC.
    if (!parser.isSet(QStringLiteral("check"))) {
        if (crc)
            return iec::CheckCode::Crc;
        return type == MeterSimOptions::kStandardType ? iec::CheckCode::Xor : iec::CheckCode::Bcc;
    }
    // Names match regardless of case, so "XOR" selects the exclusive-or BCC.
    const QString value = parser.value(QStringLiteral("check")).toLower();
    const std::optional<iec::CheckCode> code =
        value == QStringLiteral("sum")   ? std::optional(iec::CheckCode::Bcc)
        : value == QStringLiteral("crc") ? std::optional(iec::CheckCode::Crc)
        : value == QStringLiteral("xor") ? std::optional(iec::CheckCode::Xor)
                                         : std::nullopt;
    // --crc alongside --check is allowed only when --check also says crc: "--crc --check sum"
    // fails.
    if (!code || (crc && *code != iec::CheckCode::Crc)) {
        *error = QStringLiteral("--check takes sum, crc or xor (and --crc only with crc)");
        return std::nullopt;
    }
    return code;
}

} // namespace

std::optional<MeterSimOptions> MeterSimOptions::parse(const QStringList &arguments,
                                                      QString *error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A virtual meter (or the DCU4100 data collector) speaking IEC 61107 mode C on a new "
        "pseudo-terminal, whose path it prints, or on a serial device."));
    parser.addHelpOption();
    const auto option = [&](const char *name, const char *help, const char *value = nullptr) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromLatin1(help));
        if (value)
            o.setValueName(QString::fromLatin1(value));
        parser.addOption(o);
    };
    option("type",
           "meter type, a table of config/Params (default kx410v6_3; DCU4100: the data collector)",
           "name");
    option("params", "folder of the parameter tables", "folder");
    option("device", "serve this serial device instead of a new pseudo-terminal", "path");
    option("link", "keep a symbolic link to the device path", "path");
    option("crc", "CRC-16 check codes instead of the sum BCC");
    option("check",
           "check code: sum (the sum BCC), crc or xor (the exclusive-or BCC of IEC 62056-21); "
           "default sum, xor for --type iec-standard",
           "code");
    option("tcp", "listen on 127.0.0.1:PORT instead of a pseudo-terminal (0: any free port)",
           "port");
    option("soft-parity", "7E1 carried as 8N1: make and check the parity bit in software");
    option("replay",
           "answer the host's frames with the answers of a recorded trace (velkora-cli --trace, "
           "or the monitor's saved text)",
           "trace");
    option("echo", "echo every byte received, as half-duplex converters do");
    option("reaction", "reaction time before every answer, 0..1500 ms (default 20)", "ms");
    option("pace", "let every byte take its time at the line speed (10 bits a character)");
    option("pace-host", "--pace, and the host's bytes count as arrived only after their line "
                        "time too, as on a wire");
    option("idle-timeout", "back to the start after this long without a byte (default 120000)",
           "ms");
    option("fault", "faults: drop, corrupt, nak[:N], silent[:N], err:ADDR:NN, break, noise",
           "list");
    option("log", "append the frame log to this file (\"-\": standard error)", "file");
    option("state", "keep written values and the clock in this file between runs", "file");
    option("clock-now", "start the clock at the computer's time instead of the table's");
    option("count",
           "serve N meters (1..256), each on a new pseudo-terminal or TCP port (PORT, PORT+1, ...) "
           "with its own identifier and serial number",
           "N");
    option("same-id", "with --count: every meter keeps the table's identifier (factory default)");
    // Positional arguments are refused too, with the parser's own error text preferred when it has
    // one.
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        *error = parser.errorText().isEmpty() ? QStringLiteral("unexpected arguments; see --help")
                                              : parser.errorText();
        return std::nullopt;
    }
    MeterSimOptions out;
    // With --help nothing else is read or checked.
    if (parser.isSet(QStringLiteral("help"))) {
        out.help = parser.helpText();
        return out;
    }
    VirtualMeterOptions &m = out.meter;
    // m.type keeps its default unless --type is given; the check code below depends on the final
    // type, so it is resolved after this.
    if (parser.isSet(QStringLiteral("type")))
        m.type = parser.value(QStringLiteral("type"));
    m.tablesFolder = parser.value(QStringLiteral("params"));
    m.device = parser.value(QStringLiteral("device"));
    m.link = parser.value(QStringLiteral("link"));
    m.stateFile = parser.value(QStringLiteral("state"));
    m.clockFromSystem = parser.isSet(QStringLiteral("clock-now"));
    const auto check = checkCodeOf(parser, m.type, error);
    if (!check)
        return std::nullopt;
    m.config.checkCode = *check;
    m.softParity = parser.isSet(QStringLiteral("soft-parity"));
    out.replayTrace = parser.value(QStringLiteral("replay"));
    // --tcp is read only when given, so tcpPort keeps its default otherwise; a TCP line has no
    // device or link to serve.
    if (parser.isSet(QStringLiteral("tcp"))) {
        const auto port = intValue(parser, QStringLiteral("tcp"), 0, 65535, 0, error);
        if (!port)
            return std::nullopt;
        m.tcpPort = *port;
        if (!m.device.isEmpty() || !m.link.isEmpty()) {
            *error = QStringLiteral("--tcp takes no --device or --link");
            return std::nullopt;
        }
    }
    m.config.echo = parser.isSet(QStringLiteral("echo"));
    m.pacedInput = parser.isSet(QStringLiteral("pace-host"));
    // --pace-host implies --pace.
    m.config.pacing = parser.isSet(QStringLiteral("pace")) || m.pacedInput;
    const auto reaction = intValue(parser, QStringLiteral("reaction"), 0, 1500, 20, error);
    const auto idle = intValue(parser, QStringLiteral("idle-timeout"), 1, 3600000, 120000, error);
    // Both values are read before either is tested, so when both fail the message left is the one
    // for --idle-timeout.
    if (!reaction || !idle)
        return std::nullopt;
    m.config.reactionMs = *reaction;
    m.config.idleTimeoutMs = *idle;
    // An absent --fault reaches FaultPlan::parse() as an empty string.
    const auto faults = FaultPlan::parse(parser.value(QStringLiteral("fault")), error);
    if (!faults)
        return std::nullopt;
    m.config.faults = *faults;
    out.logPath = parser.value(QStringLiteral("log"));
    const auto count = intValue(parser, QStringLiteral("count"), 1, kMaxCount, 1, error);
    if (!count)
        return std::nullopt;
    out.count = *count;
    out.sameIdentifier = parser.isSet(QStringLiteral("same-id"));
    // One device, link, state file or trace cannot serve many meters.
    if (out.count > 1 && (!m.device.isEmpty() || !m.link.isEmpty() || !m.stateFile.isEmpty() ||
                          !out.replayTrace.isEmpty())) {
        *error = QStringLiteral("--count takes no --device, --link, --state or --replay");
        return std::nullopt;
    }
    // Port 0 skips this test because each meter then takes a free port. Worked: --tcp 65500
    // --count 40 needs up to 65539 and fails, while --count 36 ends at 65535 and passes.
    if (out.count > 1 && m.tcpPort > 0 && m.tcpPort + out.count - 1 > 65535) {
        *error = QStringLiteral("--tcp PORT with --count N: PORT + N - 1 must stay below 65536");
        return std::nullopt;
    }
    return out;
}

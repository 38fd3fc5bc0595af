// Every fault the virtual meter can make, against every kind of exchange of the command line: each
// run ends with exactly one end of the exchange (the trace's "ended" line), the exit code of its
// row, the buffer file of an earlier read untouched unless the read completed, and no other file
// left in the working folder (no half-written output, no temporary file). The table is printed.
#include "clirunner.h"

#include "dcu/templates/templatefile.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <iostream>

namespace {

struct Operation {
    const char *name;
    const char *meterType;
    QStringList arguments; // the port and the common options are added
    bool writesBuffer;     // a successful run replaces b.buf
};

const QByteArray kOldBuffer = "buffer of an earlier read\r\n";

std::vector<Operation> operations() {
    return {
        {"full read", "kx410v6_3", {"read", "--buffer", "b.buf"}, true},
        {"list read", "kx410v6_3", {"read-some", "TAVER()", "TIME_()", "--buffer", "b.buf"}, true},
        {"write", "kx410v6_3", {"write", "TAVER(15)", "TIME_(12:00:00)"}, false},
        {"info", "kx410v6_3", {"info"}, false},
        {"collector write", "DCU4100", {"dcu", "program", "meters.ptn"}, false},
    };
}

constexpr std::size_t kOperations = 5;

// A fault of the virtual meter and the exit code it gives each operation, in the order above.
struct FaultRow {
    const char *fault;
    std::array<int, kOperations> exitCodes;
};

// 0 success, 4 no answer (ERR120), 5 protocol or receive error (ERR130/ERR140), 6 refused. A NAK of
// a list frame is answered by sending the frame again; the information session and a collector
// block end on it. A full read sends no frame a NAK or a break could answer, and the collector's
// blocks are only acknowledged (no check code to corrupt, no frame a break answers).
// clang-format off
const FaultRow kRows[] = {
    //                 full  list  write info  collector
    {"",              {0,    0,    0,    0,    0}},
    {"noise",         {0,    0,    0,    0,    0}},
    {"silent",        {4,    4,    4,    4,    4}},
    {"silent:1",      {4,    4,    4,    4,    4}},
    {"drop",          {4,    4,    4,    4,    4}},
    {"corrupt",       {5,    5,    5,    5,    0}},
    {"nak",           {0,    0,    0,    5,    5}},
    {"break",         {0,    5,    5,    5,    0}},
    {"err:TAVER:12",  {0,    6,    6,    0,    0}},
};
// clang-format on

T_Password polledMeter() {
    return {QStringLiteral("000010"),
            QStringLiteral("41000123"),
            QStringLiteral("PASSW(503218)"),
            QStringLiteral("TIME_(Hh:Ii:Ss)"),
            QStringLiteral("DATE_(0W.Dd.Mm.Yy)"),
            QStringLiteral("CORTI(00)"),
            {},
            QStringLiteral("ET0PE()")};
}

QStringList entriesOf(const QString &folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct Cell {
    int exitCode = -1;
    int begun = -1; // exchanges begun: the collector's two blocks are two
    int ended = -1;
    bool bufferAsExpected = false;
    bool folderClean = false;
};

Cell runCell(const char *fault, const Operation &operation) {
    CliRunner cli;
    cli.write(QStringLiteral("b.buf"), kOldBuffer);
    EXPECT_FALSE(templatefile::save(cli.path(QStringLiteral("meters.ptn")), {polledMeter()}));
    const MeterOnPty meter =
        startMeter(QString::fromLatin1(operation.meterType), QString::fromLatin1(fault));
    // The answer timer shortened: the rows of a silent meter need not wait the full 3 s each.
    const CliResult result =
        cli.run(operation.arguments + QStringList{"--port", meter.device, "--trace", "t.txt",
                                                  "--answer-timeout", "1000", "--quiet"});
    Cell cell;
    cell.exitCode = result.exitCode;
    const QString trace = QString::fromUtf8(cli.read(QStringLiteral("t.txt")));
    cell.begun = int(trace.count(QRegularExpression(QStringLiteral(" # begun\\n"))));
    cell.ended = int(trace.count(QRegularExpression(QStringLiteral(" # ended\\n"))));
    const QByteArray buffer = cli.read(QStringLiteral("b.buf"));
    // A list read with refused requests still ends complete: its buffer holds the answers.
    const bool replaced = operation.writesBuffer && (result.exitCode == 0 || result.exitCode == 6);
    cell.bufferAsExpected =
        replaced ? buffer != kOldBuffer && buffer.contains("kx410v6_3") : buffer == kOldBuffer;
    cell.folderClean =
        entriesOf(cli.path(QStringLiteral("."))) == QStringList{"b.buf", "meters.ptn", "t.txt"};
    return cell;
}

std::string padded(const std::string &text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

} // namespace

TEST(CliFaultMatrix, EveryFaultEndsEveryExchangeOnceWithItsExitCodeAndLosesNothing) {
    const std::vector<Operation> ops = operations();
    std::string table = padded("fault", 14);
    for (const Operation &op : ops)
        table += padded(op.name, 20);
    table += '\n';
    for (const FaultRow &row : kRows) {
        const std::string fault = *row.fault ? row.fault : "(none)";
        table += padded(fault, 14);
        for (std::size_t i = 0; i < ops.size(); ++i) {
            const Cell cell = runCell(row.fault, ops[i]);
            SCOPED_TRACE(fault + " × " + ops[i].name);
            EXPECT_EQ(cell.exitCode, row.exitCodes[i]);
            EXPECT_GE(cell.begun, 1) << "exchanges begun in the trace";
            EXPECT_EQ(cell.ended, cell.begun) << "ends of the exchanges in the trace";
            EXPECT_TRUE(cell.bufferAsExpected) << "b.buf";
            EXPECT_TRUE(cell.folderClean) << "files left in the working folder";
            std::string mark = "exit " + std::to_string(cell.exitCode) + ", ended " +
                               std::to_string(cell.ended) + "/" + std::to_string(cell.begun);
            if (!cell.bufferAsExpected || !cell.folderClean)
                mark += " LOST";
            table += padded(mark, 20);
        }
        table += '\n';
    }
    std::cout << table;
}

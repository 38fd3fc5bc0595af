// velkora-cli end to end: the staged program against virtual meters on pseudo-terminals.
#include "clirunner.h"

#include "common/cp1251.h"
#include "common/description/cp1251file.h"
#include "metersim/paramtable.h"
#include "velkora/core/paramlist/paramlistfill.h"
#include "velkora/core/report/kxrfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Parses standard output as JSON; a parse error fails the test and shows the output, but the empty
// object is still returned so later checks report their own failures.
QJsonObject jsonOf(const CliResult &result) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    return document.object();
}

// Loads the simulator's parameter table for a type from its default folder; a failed load is a
// test failure and yields an empty table.
ParamTable tableOf(const QString &type) {
    const ParamTable::Result loaded =
        ParamTable::load(ParamTable::pathOf(ParamTable::defaultFolder(), type));
    EXPECT_TRUE(loaded.table.has_value()) << loaded.error.toStdString();
    return loaded.table.value_or(ParamTable());
}

// The identifier a simulated meter of the type answers: the first value of its IDPAS row decoded
// from Windows-1251, or empty when there is no such row.
QString identifierOf(const QString &type) {
    const ParamTable table = tableOf(type);
    const ParamRow *row = table.find("IDPAS");
    return row ? cp1251::decode(row->values.value(0)) : QString();
}

// Addresses of the JSON's lines in their order, with duplicates kept so the counts below can be
// compared.
QStringList addressesOf(const QJsonObject &json) {
    QStringList addresses;
    for (const QJsonValue &line : json["lines"].toArray())
        addresses.append(line["address"].toString());
    return addresses;
}

std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstderr:\n" + result.err.toStdString();
}

class ShippedTypeRead : public testing::TestWithParam<const char *> {};

TEST_P(ShippedTypeRead, JsonHoldsEveryReadoutAddressOfTheType) {
    const QString type = GetParam();
    CliRunner cli;
    const CliResult result = cli.run({"read", "--simulate", type, "--json", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QJsonObject json = jsonOf(result);
    EXPECT_EQ(json["meterType"].toString(), type);
    EXPECT_EQ(json["identifier"].toString(), identifierOf(type));
    const QStringList addresses = addressesOf(json);
    // Counts every value of each readout row, so an address with several values must appear that
    // many times among the JSON lines.
    qsizetype values = 0;
    const ParamTable table = tableOf(type);
    for (const ParamRow &row : table.rows()) {
        if (!row.readout)
            continue;
        values += row.values.size();
        EXPECT_TRUE(addresses.contains(QString::fromLatin1(row.address))) << row.address.data();
    }
    // Together with the contains checks, equal counts mean the JSON holds no line beyond the
    // readout rows' values.
    EXPECT_EQ(addresses.size(), values);
    EXPECT_TRUE(json["failures"].toArray().isEmpty());
}

// Every shipped type is read through the simulator, so no terminal is needed for these cases.
INSTANTIATE_TEST_SUITE_P(Cli, ShippedTypeRead,
                         testing::Values("KX220Mv02", "KX220Mv03", "KX220Mv04", "kx410v6_3",
                                         "kx410v8_4"));

TEST(CliRead, TextIsTheParameterListOfTheLinesInTheBuffer) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult result = cli.run({"read", "--port", meter.device, "--buffer", "x.buf"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    // The buffer file's first line is the meter type and the rest are the answer lines, so more
    // than one line means at least one answer was saved.
    const QStringList buffer = cp1251file::readLines(cli.path("x.buf")).value_or(QStringList());
    ASSERT_GT(buffer.size(), 1);
    EXPECT_EQ(buffer.first(), "kx410v6_3");
    const MeterDescription description = MeterDescription::ofType(CliRunner::home(), "kx410v6_3");
    // The expected text is rebuilt from the buffer with no failures and compared byte for byte
    // with standard output, including the final line break readText adds.
    const ParamListFill fill(description, formatAnswers(description, buffer.mid(1)), {});
    EXPECT_EQ(result.out.toStdString(), (fill.text() + "\n").toStdString());
    EXPECT_TRUE(result.out.startsWith("IDPAS - Идентификатор\n\t\t\t41000123\n"));
    // Progress on standard error: the action, the type, the final status with the byte counts.
    EXPECT_TRUE(result.err.contains("Считывание всех параметров...")) << describe(result);
    EXPECT_TRUE(result.err.contains("Выполнено. Передано байт: ")) << describe(result);
}

// Both runs fix the footer time, so the report written during the read and the one rebuilt from
// its buffer must be byte-identical.
TEST(CliRead, ReportOfTheReadEqualsTheReportOfItsBufferFile) {
    CliRunner cli;
    const QString time = "2025-03-05T14:07:09";
    const CliResult read = cli.run({"read", "--simulate", "kx410v6_3", "--buffer", "x.buf",
                                    "--report", "read.kxr", "--report-time", time, "--quiet"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    const CliResult offline = cli.run(
        {"report", "--buffer", "x.buf", "--out", "offline.kxr", "--report-time", time, "--quiet"});
    ASSERT_EQ(offline.exitCode, 0) << describe(offline);
    // Guards against two empty files passing the equality check.
    EXPECT_FALSE(cli.read("read.kxr").isEmpty());
    EXPECT_EQ(cli.read("read.kxr"), cli.read("offline.kxr"));
}

TEST(CliRead, PdfReportHasThePagesOfTheReport) {
    CliRunner cli;
    const CliResult read =
        cli.run({"read", "--simulate", "kx410v6_3", "--buffer", "x.buf", "--report", "x.pdf"});
    ASSERT_EQ(read.exitCode, 0) << describe(read);
    const CliResult kxr = cli.run({"report", "--buffer", "x.buf", "--out", "x.kxr"});
    ASSERT_EQ(kxr.exitCode, 0) << describe(kxr);
    // The page count comes from the KXR export of the same buffer; it must exceed one for the PDF
    // comparison to mean anything.
    const auto report = kxr::load(cli.path("x.kxr"));
    ASSERT_TRUE(std::holds_alternative<Report>(report));
    const int pages = int(std::get<Report>(report).pages.size());
    EXPECT_GT(pages, 1);
    EXPECT_EQ(pdfPageCount(cli.read("x.pdf")), pages);
    // The read's progress names the PDF together with its page count.
    EXPECT_TRUE(read.err.contains("x.pdf, страниц: " + QString::number(pages))) << describe(read);
}

TEST(CliRead, TraceHoldsEveryFrameAndChunkWithDirectionAndTime) {
    const MeterOnPty meter = startMeter("KX220Mv02");
    CliRunner cli;
    const CliResult result = cli.run({"read", "--port", meter.device, "--trace", "t.txt"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    // The second field of a trace line starts with '+', the third is '>' for a sent frame or '<'
    // for a received chunk, and the rest is the data.
    const QStringList lines = QString::fromUtf8(cli.read("t.txt")).split('\n', Qt::SkipEmptyParts);
    QStringList frames;
    QString received;
    for (const QString &line : lines) {
        const QStringList fields = line.split(' ');
        ASSERT_GE(fields.size(), 3) << line.toStdString();
        EXPECT_TRUE(fields[1].startsWith('+')) << line.toStdString();
        if (fields[2] == ">")
            frames.append(line.section(' ', 3));
        else if (fields[2] == "<")
            received += line.section(' ', 3);
    }
    ASSERT_FALSE(frames.isEmpty());
    // The first frame is the sign-on request, with control characters shown by name in angle
    // brackets.
    EXPECT_EQ(frames.first(), "/?!<CR><LF>");
    EXPECT_TRUE(frames.contains("<ACK>040<CR><LF>")) << frames.join('|').toStdString();
    EXPECT_TRUE(received.startsWith("/KXM")) << received.toStdString();
    EXPECT_TRUE(received.contains("IDPAS(")) << received.toStdString();
}

TEST(CliReadSome, ListsAnswersAndTheFailedRequestAndSaysSome) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult text =
        cli.run({"read-some", "--port", meter.device, "SPEED()", "ABCDE()", "--quiet"});
    // Exit code 6 when some requests were answered and others failed; the text lists the failed
    // ones under their own heading after the answers.
    EXPECT_EQ(text.exitCode, 6) << describe(text);
    EXPECT_EQ(text.out.toStdString(), "SPEED - Скорость обмена\n\t\t\t9600 бод\n\n"
                                      "ОШИБОЧНЫЕ ЗАПРОСЫ\n\t\t\tABCDE()~~~(ERR12\n");
    const CliResult json =
        cli.run({"read-some", "--port", meter.device, "SPEED()", "ABCDE()", "--json"});
    EXPECT_EQ(json.exitCode, 6);
    const QJsonObject object = jsonOf(json);
    EXPECT_EQ(addressesOf(object), QStringList{"SPEED"});
    const QJsonArray failures = object["failures"].toArray();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0]["request"].toString(), "ABCDE()");
    EXPECT_EQ(failures[0]["reason"].toString(), "(ERR12)");
}

TEST(CliReadSome, ReadsExactlyTheRequestsOfASelectionFileOfItsType) {
    CliRunner cli;
    // Windows-1251, CR LF: the meter type, then "<name>@<request>" lines.
    cli.write("monthly.smr", QByteArray("kx410v6_3\r\n\xd2\xe5\xea\xf3\xf9\xe5\xe5 "
                                        "\xe2\xf0\xe5\xec\xff@TIME_()\r\nSPEED@SPEED()\r\n"));
    const CliResult result = cli.run({"read-some", "--selection", cli.path("monthly.smr"),
                                      "--simulate", "kx410v6_3", "--json", "--quiet"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonArray lines =
        QJsonDocument::fromJson(result.out.toUtf8()).object().value("lines").toArray();
    QStringList addresses;
    for (const QJsonValue &line : lines)
        addresses.append(line.toObject().value("address").toString());
    // Only the selection's requests are read, in the file's order.
    EXPECT_EQ(addresses, (QStringList{"TIME_", "SPEED"}));

    const CliResult quick = cli.run({"read-some", "--selection", cli.path("monthly.smr"), "--quick",
                                     "--simulate", "kx410v6_3", "--json", "--quiet"});
    ASSERT_EQ(quick.exitCode, 0) << quick.err.toStdString();
    QStringList quickAddresses;
    for (const QJsonValue &line :
         QJsonDocument::fromJson(quick.out.toUtf8()).object().value("lines").toArray())
        quickAddresses.append(line.toObject().value("address").toString());
    // With --quick the same addresses must come back in the same order.
    EXPECT_EQ(quickAddresses, addresses) << quick.out.toStdString();

    cli.write("other.smr", "KX220Mv02\r\nSPEED@SPEED()\r\n");
    const CliResult other = cli.run(
        {"read-some", "--selection", cli.path("other.smr"), "--simulate", "kx410v6_3", "--quiet"});
    // A selection written for another meter type ends with exit code 1.
    EXPECT_EQ(other.exitCode, 1);
    cli.write("damaged.smr", "kx410v6_3\r\nSPEED without a request\r\n");
    const CliResult damaged = cli.run({"read-some", "--selection", cli.path("damaged.smr"),
                                       "--simulate", "kx410v6_3", "--quiet"});
    // A line without the '@' separator makes the selection damaged and is reported as ERR320.
    EXPECT_NE(damaged.exitCode, 0);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("ERR320"))) << damaged.err.toStdString();
}

TEST(CliInfo, GivesTheSixFieldsOfTheInformationWindow) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult result =
        cli.run({"info", "--port", meter.device, "--json", "--quiet", "--trace", "t.txt"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QJsonObject json = jsonOf(result);
    EXPECT_EQ(json["meterType"].toString(), "kx410v6_3");
    EXPECT_EQ(json["identifier"].toString(), "41000123");
    const QJsonArray fields = json["fields"].toArray();
    // The information window has six fields; the third field's first shown value and the sixth
    // field's several values come from the simulated meter.
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[0]["caption"].toString(), "Идентификатор:");
    EXPECT_EQ(fields[2]["shown"][0].toString(), "(3)    0,5 - 5П - 2Н (5А, 220В)");
    EXPECT_GT(fields[5]["shown"].toArray().size(), 1);
    // The session was closed with a break.
    const QStringList trace = QString::fromUtf8(cli.read("t.txt")).split('\n');
    // Searches the trace from its end for the last sent frame.
    const auto lastFrame = std::find_if(trace.rbegin(), trace.rend(), [](const QString &line) {
        return line.section(' ', 2, 2) == ">";
    });
    ASSERT_NE(lastFrame, trace.rend());
    // The last frame sent must be the break that closes the session.
    EXPECT_TRUE(lastFrame->section(' ', 3).startsWith("<SOH>B0<ETX>")) << lastFrame->toStdString();
}

TEST(CliWrite, TwoLinesOneRefusedAreBothListedAndTheOtherReadsBack) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult write =
        cli.run({"write", "--port", meter.device, "TAVER(15)", "SNUMB(1)", "--quiet"});
    // Exit 6 with one parameter accepted and one refused; the output lists both, with the
    // refusal's code.
    EXPECT_EQ(write.exitCode, 6) << describe(write);
    EXPECT_EQ(write.out.toStdString(),
              "Программирование завершено!\nПринято параметров: 1\n\tTAVER(15)\n"
              "Игнорировано параметров: 1\n\tПараметр\tОшибка\n\tSNUMB(1)\t(ERR13)\n");
    // Reading TAVER back shows the accepted value reached the meter.
    const CliResult back = cli.run({"read-some", "--port", meter.device, "TAVER()", "--json"});
    ASSERT_EQ(back.exitCode, 0) << describe(back);
    EXPECT_EQ(jsonOf(back)["lines"][0]["raw"].toString(), "15");
}

TEST(CliWrite, WrongPasswordIsAProtocolError) {
    const MeterOnPty meter = startMeter("kx410v6_3");
    CliRunner cli;
    const CliResult write =
        cli.run({"write", "--port", meter.device, "--password", "000000", "TAVER(15)"});
    // A refused password is a protocol error with exit 5, and the meter's TAVER keeps its value of
    // 30.
    EXPECT_EQ(write.exitCode, 5) << describe(write);
    EXPECT_TRUE(write.err.contains("ERR130\nОшибка протокола обмена!\nКод: 50")) << describe(write);
    EXPECT_EQ(meter.meter->values("TAVER").value_or(QList<QByteArray>()), QList<QByteArray>{"30"});
}

// One fault scenario: the simulator fault to start with, the expected exit code and a piece of the
// error text.
struct FaultCase {
    const char *name;
    QString faults; // empty: no meter at all, a port that does not exist
    int exitCode;
    QString message;
};

// Lets gtest name each case by its name field.
void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << c.name;
}

class CliFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CliFault, EndsWithItsExitCodeAndCodedMessage) {
    const FaultCase &c = GetParam();
    CliRunner cli;
    MeterOnPty meter;
    // An empty fault starts no meter, and the read goes to a device path that does not exist.
    if (!c.faults.isEmpty())
        meter = startMeter("kx410v6_3", c.faults);
    const QString port = c.faults.isEmpty() ? "/dev/velkora-no-such-port" : meter.device;
    // Every case runs the same read; errors must go to standard error only, leaving standard
    // output empty.
    const CliResult result = cli.run({"read", "--port", port, "--answer-timeout", "300"});
    EXPECT_EQ(result.exitCode, c.exitCode) << describe(result);
    EXPECT_TRUE(result.err.contains(c.message)) << describe(result);
    EXPECT_TRUE(result.out.isEmpty());
}

// Expected exit codes: 4 when the meter gives no answer, 5 for a protocol error, and 3 for a port
// that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Cli, CliFault,
    testing::Values(FaultCase{"SilentMeter", "silent", 4, "ERR120\nНет ответа от устройства!"},
                    FaultCase{"WrongCheckCode", "corrupt", 5,
                              "ERR130\nОшибка протокола обмена!\nКод: 30 (Ошибка контрольной "
                              "суммы!)"},
                    FaultCase{"NoSuchPort", "", 3,
                              "ERR230\nОшибка настройки COM - порта либо порт занят!\n[Ошибка: "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CliSeveralPorts, EachMeterGetsItsFilesOneFailureStopsNoOther) {
    const MeterOnPty first = startMeter("kx410v6_3");
    const MeterOnPty second = startMeter("KX220Mv03");
    CliRunner cli;
    const QString firstId = identifierOf("kx410v6_3");
    const QString secondId = identifierOf("KX220Mv03");
    // The ports file mixes a comment line, an empty line and a port that does not exist with two
    // real meters.
    cli.write("ports.txt", ("# meters of the test\n" + first.device +
                            "\n/dev/velkora-no-such-port\n\n" + second.device + "\n")
                               .toUtf8());
    // With several ports, each meter's files are named by its identifier: JSON in the output
    // folder, and the buffer and trace with the identifier after a dash.
    const CliResult result = cli.run({"read", "--ports-file", "ports.txt", "--json", "--out-dir",
                                      "out", "--buffer", "b.buf", "--trace", "t.txt", "--quiet"});
    // The run ends with exit 3, that of the failing port, while the other two meters still finish.
    EXPECT_EQ(result.exitCode, 3) << describe(result);
    for (const QString &id : {firstId, secondId}) {
        // Wraps the file's text in a CliResult so jsonOf can parse it.
        EXPECT_EQ(jsonOf({0, QString::fromUtf8(cli.read("out/" + id + ".json")), {}})["identifier"]
                      .toString(),
                  id);
        EXPECT_FALSE(cli.read("b-" + id + ".buf").isEmpty()) << id.toStdString();
        EXPECT_TRUE(cli.read("t-" + id + ".txt").contains("> /?!<CR><LF>")) << id.toStdString();
    }
    // The meter that never answered has no identifier, so its trace is named from the port path
    // with the leading slash dropped and the inner one turned into an underscore; it holds a '#
    // 190 ' line.
    EXPECT_TRUE(cli.read("t-dev_velkora-no-such-port.txt").contains("# 190 "));
    // The summary gives port, name, exit code and status for each meter in the ports file's order.
    EXPECT_EQ(result.out.toStdString(),
              ("Итог:\n" + first.device + "\t" + firstId + "\t0\tВыполнено\n" +
               "/dev/velkora-no-such-port\tdev_velkora-no-such-port\t3\tERR230\n" + second.device +
               "\t" + secondId + "\t0\tВыполнено\n")
                  .toStdString());
}

} // namespace

// velkora-cli --parallel: many lines in one process against a fleet of virtual meters, with the
// files, names and summary of a sequential run.
#include "clirunner.h"

#include "metersim/meterfleet.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

std::string describe(const CliResult &result) {
    return "exit " + std::to_string(result.exitCode) + "\nstdout:\n" + result.out.toStdString() +
           "\nstderr:\n" + result.err.toStdString();
}

// The raw value of `address` in a read's JSON output.
QString rawValue(const QByteArray &json, const QString &address) {
    const QJsonArray lines =
        QJsonDocument::fromJson(json).object()[QStringLiteral("lines")].toArray();
    for (const QJsonValue &line : lines)
        if (line[QStringLiteral("address")].toString() == address)
            return line[QStringLiteral("raw")].toString();
    return {};
}

QStringList summaryOf(const CliResult &result) {
    const qsizetype at = result.out.lastIndexOf(QStringLiteral("Итог:\n"));
    return at < 0 ? QStringList() : result.out.mid(at).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// New meters all carry the factory identifier: four meters, one identifier, four outputs, named
// and numbered in port order as a sequential run names them, none written over another.
TEST(CliParallel, MetersSharingAnIdentifierKeepEveryOutput) {
    VirtualMeterOptions options;
    MeterFleet fleet(options, 4, true);
    const QStringList devices = fleet.start();
    ASSERT_EQ(devices.size(), 4) << fleet.error().toStdString();
    QStringList arguments{"read",     "--json", "--quiet", "--out-dir", "out",
                          "--buffer", "b.buf",  "--trace", "t.trace"};
    for (const QString &device : devices)
        arguments << "--port" << device;
    CliRunner parallel;
    const CliResult result = parallel.run(arguments + QStringList{"--parallel", "4"});
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QString id = QString::fromLatin1(fleet.identifier(0));
    const QStringList names{id, id + "-2", id + "-3", id + "-4"};
    const QStringList summary = summaryOf(result);
    ASSERT_EQ(summary.size(), 5) << describe(result);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(summary[k + 1], devices[k] + '\t' + names[k] + QStringLiteral("\t0\tВыполнено"));
        // Each file holds its own meter's read: the serial numbers tell them apart.
        const QString serial = QString::fromLatin1(fleet.serialNumber(k));
        EXPECT_EQ(rawValue(parallel.read("out/" + names[k] + ".json"), "SNUMB"), serial);
        EXPECT_TRUE(parallel.read("b-" + names[k] + ".buf").contains(serial.toLatin1()));
        EXPECT_TRUE(parallel.read("t-" + names[k] + ".trace").contains(serial.toLatin1()));
    }
    EXPECT_EQ(QDir(parallel.path("out")).entryList(QDir::Files).size(), 4);
    // The same meters read one after another: the same summary.
    CliRunner sequential;
    const CliResult oneByOne = sequential.run(arguments);
    ASSERT_EQ(oneByOne.exitCode, 0) << describe(oneByOne);
    EXPECT_EQ(summaryOf(oneByOne), summary);
}

// Reports are written one meter at a time on the run's own thread, in port order.
TEST(CliParallel, ReportsOfMetersSharingAnIdentifier) {
    MeterFleet fleet(VirtualMeterOptions(), 3, true);
    const QStringList devices = fleet.start();
    ASSERT_EQ(devices.size(), 3) << fleet.error().toStdString();
    QStringList arguments{"read",     "--quiet", "--out-dir",  "out",
                          "--report", "r.csv",   "--parallel", "3"};
    for (const QString &device : devices)
        arguments << "--port" << device;
    CliRunner cli;
    const CliResult result = cli.run(arguments);
    ASSERT_EQ(result.exitCode, 0) << describe(result);
    const QString id = QString::fromLatin1(fleet.identifier(0));
    const QStringList names{id, id + "-2", id + "-3"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(summaryOf(result).value(k + 1).startsWith(devices[k] + '\t' + names[k] + '\t'));
        EXPECT_TRUE(cli.read("r-" + names[k] + ".csv").contains(fleet.serialNumber(k)))
            << names[k].toStdString();
        EXPECT_TRUE(cli.read("out/" + names[k] + ".txt").contains(fleet.serialNumber(k)));
    }
}

// Pseudo-terminals and network lines in one run; a silent meter fails alone, the others are read
// whole, and the run's exit code is that of the failed meter.
TEST(CliParallel, NetworkLinesPseudoTerminalsAndASilentMeter) {
    VirtualMeterOptions network;
    network.tcpPort = 0;
    MeterFleet onTcp(network, 2);
    const QStringList tcp = onTcp.start();
    ASSERT_EQ(tcp.size(), 2) << onTcp.error().toStdString();
    VirtualMeterOptions serial;
    serial.identifier = "52000001";
    MeterFleet onPty(serial, 1);
    const QStringList pty = onPty.start();
    ASSERT_EQ(pty.size(), 1) << onPty.error().toStdString();
    const MeterOnPty silent = startMeter(QStringLiteral("kx410v6_3"), QStringLiteral("silent"));
    const QStringList ports{tcp[0], silent.device, pty[0], tcp[1]};
    QStringList arguments{"read",       "--json", "--quiet",          "--out-dir", "out",
                          "--parallel", "3",      "--answer-timeout", "500"};
    for (const QString &port : ports)
        arguments << "--port" << port;
    CliRunner cli;
    const CliResult result = cli.run(arguments);
    EXPECT_EQ(result.exitCode, 4) << describe(result);
    const QStringList summary = summaryOf(result);
    ASSERT_EQ(summary.size(), 5) << describe(result);
    const QStringList names{QString::fromLatin1(onTcp.identifier(0)), QString(), "52000001",
                            QString::fromLatin1(onTcp.identifier(1))};
    for (int k : {0, 2, 3}) {
        EXPECT_EQ(summary[k + 1], ports[k] + '\t' + names[k] + QStringLiteral("\t0\tВыполнено"));
        EXPECT_FALSE(rawValue(cli.read("out/" + names[k] + ".json"), "SNUMB").isEmpty());
    }
    EXPECT_TRUE(summary[2].startsWith(silent.device + '\t')) << summary[2].toStdString();
    EXPECT_TRUE(summary[2].contains(QStringLiteral("\t4\tERR120"))) << summary[2].toStdString();
}

} // namespace

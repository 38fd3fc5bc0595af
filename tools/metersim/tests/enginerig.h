#pragma once

#include "metersim/meterengine.h"
#include "metersim/paramtable.h"
#include "metersim/simulatedmeter.h"

#include <memory>

// The fixture tables of the tests (TESTM1, DCU4100) and the shipped ones.
QString fixtureFolder();
QString shippedFolder();
ParamTable loadTable(const QString &folder, const QString &type);

// A meter behind its engine, under a manual clock: the host's bytes go in, the meter's bytes
// come out once the clock has passed their due time.
class EngineRig {
public:
    explicit EngineRig(MeterConfig config = {}, const QString &type = QStringLiteral("TESTM1"));

    // Feeds the host's bytes at the current time, lets `afterMs` pass and returns every byte the
    // meter sent meanwhile.
    QByteArray exchange(const QByteArray &host, int afterMs = 5000);
    // The frames of a programming session up to the P0, with the password accepted when given.
    void openProgramming(const QByteArray &password = {});

    QByteArray frame(const QByteArray &bytes) const; // with the meter's check code
    QByteArray command(const char *command, const QByteArray &data) const;

    std::unique_ptr<SimulatedMeter> meter;
    LinePacer line;
    FrameLog log;
    std::unique_ptr<MeterEngine> engine;
    qint64 now = 0;
};

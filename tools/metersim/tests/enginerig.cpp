/*
 * Sets a simulated meter built from a fixture table behind a MeterEngine, wired to a LinePacer and
 * a FrameLog, and drives it on a manual clock counted in microseconds. Each exchange feeds bytes
 * at the current time, advances the clock, ticks the engine and drains the line chunks that have
 * become due.
 */
#include "enginerig.h"

#include "metersim/simulatedcollector.h"

#include <gtest/gtest.h>

QString fixtureFolder() {
    return QStringLiteral(METERSIM_FIXTURES);
}

QString shippedFolder() {
    return QStringLiteral(METERSIM_SHIPPED);
}

// A table that fails to load records a test failure but still returns an empty table, so
// construction goes on.
ParamTable loadTable(const QString &folder, const QString &type) {
    ParamTable::Result loaded = ParamTable::load(ParamTable::pathOf(folder, type));
    if (!loaded.table)
        ADD_FAILURE() << loaded.error.toStdString();
    return loaded.table.value_or(ParamTable());
}

EngineRig::EngineRig(MeterConfig config, const QString &type) {
    ParamTable table = loadTable(fixtureFolder(), type);
    if (table.type() == "DCU4100")
        meter = std::make_unique<SimulatedCollector>(std::move(table), fixtureFolder(), 0);
    else
        meter = std::make_unique<SimulatedMeter>(std::move(table), 0);
    // The engine is built last because it uses the meter, line and log. Declaring it after them
    // also makes it the first member destroyed.
    engine = std::make_unique<MeterEngine>(*meter, std::move(config), line, log);
}

QByteArray EngineRig::exchange(const QByteArray &host, int afterMs) {
    engine->receive(host, now);
    // afterMs is in milliseconds and now in microseconds, so the default 5000 adds 5000000.
    now += qint64(afterMs) * 1000;
    engine->tick(now);
    QByteArray out;
    for (const LinePacer::Chunk &chunk : line.take(now))
        out += chunk.bytes;
    return out;
}

// Runs the sign-on, then ACK 0 5 1 for programming at speed 5, then P1 with the password if one is
// given. Each step advances the clock 5 s.
void EngineRig::openProgramming(const QByteArray &password) {
    exchange("/?!\r\n");
    exchange(QByteArray("\x06"
                        "051\r\n"));
    if (!password.isEmpty())
        exchange(command("P1", '(' + password + ')'));
}

QByteArray EngineRig::frame(const QByteArray &bytes) const {
    return iec::withCheck(bytes, engine->config().checkCode);
}

QByteArray EngineRig::command(const char *command, const QByteArray &data) const {
    return frame(iec::SOH + QByteArray(command) + iec::STX + data + iec::ETX);
}

#pragma once

#include "metersim/simulatedmeter.h"

#include <QHash>

// The data collector DCU4100. It is programmed in its collector mode with two kinds of data
// block: the password block (per polled meter "NUMBER(n)", "IDENT(id)" and its password, time,
// date and clock-correction lines) and the template block ("IDENT(id)" followed by the parameter
// requests to collect from meters with that identifier, closed by "IDENT()"). It keeps the last
// block of each kind in its rows PBLCK and TBLCK, so both survive in the state file and can be
// read back. Its data readout is the collected data: per polled meter, in password-block order,
//   NUMBER(n)  IDENT(id)  MTYPE(meter type)  then the answer lines of the template's requests.
// A polled meter's type is the shipped table whose IDPAS equals its identifier, else the type in
// the collector's row MTYPE; its values are those of a meter of that type. A request the polled
// meter does not know is kept as ADDR(ERR12), so the report still shows what was asked.
class SimulatedCollector : public SimulatedMeter {
public:
    // `tablesFolder` holds the tables of the meter types the collector polls.
    SimulatedCollector(ParamTable table, QString tablesFolder, qint64 nowUs);

    bool isCollector() const override { return true; }
    QList<QByteArray> readoutLines(qint64 nowUs) const override;
    MeterError acceptBlock(const QList<QByteArray> &lines, qint64 nowUs) override;

    QList<QByteArray> passwordBlock() const;
    QList<QByteArray> templateBlock() const;

private:
    struct Polled {
        QByteArray number;
        QByteArray ident;
    };
    QList<Polled> polledMeters() const;
    QHash<QByteArray, QList<QByteArray>> templates() const;
    QList<QByteArray> collect(const Polled &meter, const QList<QByteArray> &requests,
                              qint64 nowUs) const;
    const SimulatedMeter *meterOfType(const QByteArray &ident, qint64 nowUs) const;

    QString mTablesFolder;
    // Tables of the polled types, loaded on the first readout that needs them.
    mutable QHash<QByteArray, QByteArray> mTypeByIdent;
    mutable QHash<QByteArray, std::shared_ptr<SimulatedMeter>> mMeters;
    mutable bool mScanned = false;
};

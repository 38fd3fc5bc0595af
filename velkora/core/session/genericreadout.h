#pragma once

#include "velkora/core/session/hostdispatch.h"

#include <optional>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A meter of IEC 62056-21 mode C read without a description (read --generic): its identification
// message and its readout as OBIS rows.
namespace genericreadout {

// The identification message "/" maker Z [\W] model CR LF.
struct Identification {
    QString maker; // the three letters of the maker
    QChar speed;   // the speed character Z
    int baud = 0;  // its speed in mode C, 0 when it names none
    QString model; // the rest of the message (the enhanced-mode "\W" left out)
};

// One data set of the readout: OBIS code, the first value split at "*" into value and unit,
// and any further values of the line (a maximum's time: "1.6.0(02.345*kW)(25-12-01 14:15)").
struct ObisRow {
    QString code;
    QString value;
    QString unit;
    QStringList more;
};

// Nothing when `message` is no identification message (no "/", fewer than five characters).
std::optional<Identification> parseIdentification(const QByteArray &message);
// The data sets of readout lines; a line "(value)" continues the code before it, lines without
// a value ("!", noise) are left out.
QList<ObisRow> parseRows(const QStringList &lines);
// True when there is a row and every row's code is an OBIS code in the reduced form of a
// readout ("1.8.0", "C.1.0", "F.F", "1-0:1.8.0*255"): the readout of a standard meter, not of a
// meter type with addresses of its own ("GROU1").
bool isObisReadout(const QList<ObisRow> &rows);
// The meter's serial number: the value of C.1.0, else of 0.0.0; empty when neither is there.
QString serialNumber(const QList<ObisRow> &rows);

QJsonObject json(const QString &port, const Identification &id, const QList<ObisRow> &rows);
// "maker;model;baud;obis;value;unit;more" and one line per row (more values joined by "|").
QString csv(const Identification &id, const QList<ObisRow> &rows);

// Keeps the identification message of the exchange as it came from the meter: the driver
// reports only its model part (event 140), the maker and speed are in the received chunks.
class IdentificationCapture {
public:
    // A frame the host sent: a sign-on starts a new capture.
    void frameSent(const QByteArray &frame);
    // A chunk received from the meter.
    void received(const QByteArray &chunk);
    // The same from a driver event (100 and 110; others are ignored).
    void hostEvent(const HostEvent &event);
    // The last complete identification message received, or empty.
    QByteArray message() const { return mMessage; }

private:
    QByteArray mReceived;
    QByteArray mMessage;
    bool mAwaiting = false;
};

// The rows as the window shows them: one line each, code, value, unit and further values in
// columns.
QString text(const Identification &id, const QString &serial, const QList<ObisRow> &rows);

} // namespace genericreadout

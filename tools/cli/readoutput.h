#pragma once

#include "common/description/meterdescription.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The result of a read (full readout or list read) on one meter.
struct ReadOutput {
    QString port;
    QString meterType;
    QString identifier;   // the value read for the description's identifier address, or given
    QStringList lines;    // answer lines
    QStringList failures; // failure lines: request, "~~~", reason
};

// The parameter list's text of the read, ending with a line break.
QString readText(const MeterDescription &description, const ReadOutput &read);

// {"port", "meterType", "identifier", "lines": [{"address", "raw", "formatted": [...]}],
//  "failures": [{"request", "reason"}], "malformed": [...]}
QJsonObject readJson(const MeterDescription &description, const ReadOutput &read);

// A failure line split at its first "~~~": the request and the reason as shown ("(ERR12)").
std::pair<QString, QString> splitFailure(const QString &failure);

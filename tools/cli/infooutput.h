#pragma once

#include "velkora/core/session/infofields.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The result of an information session.
struct InfoOutput {
    QString port;
    QString meterType;
    QList<InfoField> fields; // the six positions of the description's INFO section
};

// "Тип счетчика: ..." and then one line per field; the state's lines below its caption.
QString infoText(const InfoOutput &info);
// {"port", "meterType", "identifier", "fields": [{"caption", "address", "raw", "shown": [...]}]}
QJsonObject infoJson(const InfoOutput &info);

// The identifier field's value, empty when it was not read.
QString infoIdentifier(const InfoOutput &info);

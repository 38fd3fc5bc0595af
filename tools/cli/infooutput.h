#pragma once

#include "common/description/meterdescription.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One field of the information window.
struct InfoField {
    QString caption;   // "Идентификатор:", ...
    QString address;   // of the answer; empty when the position was not read
    QString raw;       // the answer's value, or "нет данных"
    QStringList shown; // the text the field shows (several lines for the meter state)
};

// The result of an information session.
struct InfoOutput {
    QString port;
    QString meterType;
    QList<InfoField> fields; // the six positions of the description's INFO section
};

// The six fields filled from the session's answers (one answer line or "$$$" per position) as
// the information window fills them.
QList<InfoField> infoFields(const MeterDescription &description, const QStringList &answers);

// "Тип счетчика: ..." and then one line per field; the state's lines below its caption.
QString infoText(const InfoOutput &info);
// {"port", "meterType", "identifier", "fields": [{"caption", "address", "raw", "shown": [...]}]}
QJsonObject infoJson(const InfoOutput &info);

// The identifier field's value, empty when it was not read.
QString infoIdentifier(const InfoOutput &info);

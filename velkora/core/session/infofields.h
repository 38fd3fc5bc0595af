#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class MeterDescription;

// One field of the information window: its caption and the answer it shows.
struct InfoField {
    QString caption;   // "Идентификатор:", ...
    QString address;   // of the answer; empty when the position was not read
    QString raw;       // the answer's value, or "нет данных"
    QStringList shown; // the text the field shows (several lines for the meter state)
};

// The six fields of the information window filled from the session's answers (one answer line
// or "$$$" per INFO position), formatted through valfmt by `description`: the window and the
// command line show exactly these.
QList<InfoField> infoFields(const MeterDescription &description, const QStringList &answers);

// The caption of the meter type above the fields.
QString infoTypeCaption();

#pragma once

#include "velkora/core/programming/writetracker.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The result of a list write, as the programming result window reports it.
struct WriteOutput {
    QString port;
    QString meterType;
    QString identifier;
    QStringList accepted;                       // the lines sent that the meter took
    QList<std::pair<QString, QString>> refused; // parameter and error, one per failure line
    QStringList unconfirmed; // a write cut short: the line sent whose answer never came
    QStringList notWritten;  // a write cut short: the lines that did not go in

    // From the lines sent and the driver's failure lines (request, "~~~", reason).
    static WriteOutput of(const QStringList &sent, const QStringList &failures);
    // A write that ended early, as followed on the line.
    static WriteOutput interrupted(const WriteOutcome &outcome);
};

// "Программирование завершено!", the accepted count and lines, the refused count and lines, and
// after a write that ended early the line without an answer and the lines that did not go in.
QString writeText(const WriteOutput &write);
// {"port", "meterType", "identifier", "accepted": [...], "refused": [{"request", "reason"}],
//  "unconfirmed": [...], "notWritten": [...]}
QJsonObject writeJson(const WriteOutput &write);

#pragma once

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

    // From the lines sent and the driver's failure lines (request, "~~~", reason).
    static WriteOutput of(const QStringList &sent, const QStringList &failures);
};

// "Программирование завершено!", the accepted count and lines, the refused count and lines.
QString writeText(const WriteOutput &write);
// {"port", "meterType", "identifier", "accepted": [...], "refused": [{"request", "reason"}]}
QJsonObject writeJson(const WriteOutput &write);

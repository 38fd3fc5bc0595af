#pragma once

#include "archiverecord.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// An exchange as a front end has it when the exchange session has ended: the texts as the
// session gave them. Both front ends archive through archiveExchanges().
struct CompletedExchange {
    ExchangeKind kind = ExchangeKind::FullRead;
    QString meterType;
    QString identifier;
    QString serialNumber;
    QStringList answer;  // the answer lines, as received
    QStringList sent;    // a write: the request lines sent
    QStringList refused; // a write: the failure lines (request, "~~~", reason)
    QString port;
    QString user; // empty: the system's login name
    QString resultEvent;
    int resultCode = 0;
};

// The archive's record of `exchange`, ended at `time`, with this program's version.
ArchiveRecord recordOf(const CompletedExchange &exchange, const QDateTime &time);

// Stores each exchange in the archive `name` (empty: the default file), one transaction each,
// ended now. The user's message when the archive could not be written (the exchanges stored
// before the failure stay); nothing otherwise. The exchange's own files are not touched.
std::optional<QString> archiveExchanges(const QString &name,
                                        const QList<CompletedExchange> &exchanges);

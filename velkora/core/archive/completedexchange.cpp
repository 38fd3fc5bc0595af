#include "completedexchange.h"

#include "archive.h"
#include "common/cp1251.h"

#include <pwd.h>
#include <unistd.h>

namespace {

QString loginName() {
    const passwd *user = ::getpwuid(::getuid());
    return user ? QString::fromLocal8Bit(user->pw_name) : qEnvironmentVariable("USER");
}

// The lines decoded from the meter's bytes encode back to the same bytes.
QByteArray joined(const QStringList &lines) {
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        bytes += cp1251::encodeOrReplace(lines[i]);
    }
    return bytes;
}

} // namespace

ArchiveRecord recordOf(const CompletedExchange &exchange, const QDateTime &time) {
    ArchiveRecord record;
    record.kind = exchange.kind;
    record.meterType = exchange.meterType;
    record.identifier = cp1251::encodeOrReplace(exchange.identifier);
    record.serialNumber = cp1251::encodeOrReplace(exchange.serialNumber);
    record.time = time;
    record.user = exchange.user.isEmpty() ? loginName() : exchange.user;
    record.port = exchange.port;
    record.programVersion = QStringLiteral(VELKORA_VERSION);
    record.resultEvent = exchange.resultEvent;
    record.resultCode = exchange.resultCode;
    record.answer = joined(exchange.answer);
    record.sent = joined(exchange.sent);
    record.refused = joined(exchange.refused);
    return record;
}

std::optional<QString> archiveExchanges(const QString &name,
                                        const QList<CompletedExchange> &exchanges) {
    if (exchanges.isEmpty())
        return std::nullopt;
    QString error;
    const std::optional<ArchiveLocation> location = ArchiveLocation::parse(name, &error);
    if (!location)
        return error;
    Archive archive(*location);
    if (!archive.open())
        return archive.error();
    const QDateTime now = QDateTime::currentDateTime();
    for (const CompletedExchange &exchange : exchanges) {
        ArchiveRecord record = recordOf(exchange, now);
        if (!archive.store(record))
            return archive.error();
    }
    return std::nullopt;
}

#pragma once

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What an exchange with a meter was.
enum class ExchangeKind {
    FullRead,      // all data: the readout
    SelectiveRead, // chosen parameters in one session
    QuickRead,     // chosen parameters, each in a session of its own
    Information,   // the information positions of the type
    ProgramWrite,  // parameters written: what was sent, what the meter accepted or refused
    StandardRead,  // an IEC 62056-21 meter read without a description
    CollectorRead, // one meter polled by a data collector, read out of the collector
};

// The stored name of a kind ("full-read", ...); these names are what the archive holds.
QString kindName(ExchangeKind kind);
std::optional<ExchangeKind> kindFromName(const QString &name);

// One exchange as the archive keeps it. The meter's texts (identifier, serial number, the
// answers) are kept as the bytes the meter sent, Windows-1251, so nothing is lost on the way.
struct ArchiveRecord {
    qint64 id = 0; // given by the archive when stored
    ExchangeKind kind = ExchangeKind::FullRead;
    QString meterType;
    QByteArray identifier;   // the value of the type's identifier address; may be empty
    QByteArray serialNumber; // when the exchange read it; else empty
    QDateTime time;          // when the exchange ended, with the local offset the user saw
    QString user;
    QString port;
    QString programVersion;
    QString resultEvent; // the final event of the session ("выполнено", the failure's name)
    int resultCode = 0;  // 0 done, else the code of the failure
    QByteArray answer;   // the answer lines as received, CR LF between lines
    QByteArray sent;     // a write: the request lines sent, CR LF between lines
    QByteArray refused;  // a write: the lines the meter refused, with the reasons
    QString sourceKey;   // an imported buffer file: what marks it as imported already

    // The lines of `answer` (or of `sent`, `refused`), each decoded from Windows-1251.
    static QStringList lines(const QByteArray &joined);
    // Lines joined with CR LF, each encoded to Windows-1251 (lines decoded from the line keep
    // every byte); false when a line holds a character Windows-1251 has no form for.
    static std::optional<QByteArray> join(const QStringList &lines);
};

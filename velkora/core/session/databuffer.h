#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class MeterDescription;

// The data buffer of the main window: the raw answer lines of the last full read or loaded
// buffer file, the meter type they belong to, and whether they are there and not yet saved.
class DataBuffer {
public:
    QStringList lines;
    QString meterType;
    bool filled = false;
    bool modified = false;

    // A buffer file (Windows-1251, CR LF): the meter type, then the lines. Clears `modified` on
    // success; false, with nothing changed, when the file cannot be written.
    bool save(const QString &path);
    // Replaces lines and type from a buffer file, sets `filled` and clears `modified`; false,
    // with nothing changed, when the file cannot be read or is empty.
    bool load(const QString &path);

    // The meter's identifier in the buffer (the value of the address the description's `IDEN`
    // names), empty when the buffer has none.
    QString identifier(const QString &home) const;
    // A file name to suggest when the buffer or its report is saved: meter type, identifier and
    // `date` ("kx410v6_3_41000123_2026-12-13.buf"), without characters a file name must not hold.
    QString suggestedFileName(const QString &home, const QString &suffix, QDate date) const;
};

// The identifier among answer lines: the value of the address that `description`'s `IDEN` names.
QString meterIdentifier(const MeterDescription &description, const QStringList &lines);

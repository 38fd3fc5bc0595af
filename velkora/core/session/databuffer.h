#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "common/safefile.h"

class MeterDescription;

// What loading a buffer file found.
struct BufferLoad {
    enum class Status {
        Loaded,        // the buffer holds the file's type and lines
        Unreadable,    // missing, not a regular file, too large or unreadable (see `file`)
        NoAnswerLines, // empty, or not one line of the form ADDR(value): nothing was loaded
    };
    Status status = Status::Loaded;
    FileResult file;        // why the file could not be read (Unreadable)
    int malformedLines = 0; // Loaded: lines kept although they are not ADDR(value) or (value)

    bool ok() const { return status == Status::Loaded; }
    // The coded message for a buffer that was not loaded ("ERR520" with the path and the
    // reason), or the warning for one loaded with lines of wrong construction; empty otherwise.
    QString message(const QString &path) const;
};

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
    // Replaces lines and type from a buffer file, sets `filled` and clears `modified`. Nothing
    // changes unless the result is ok(): a file that cannot be read, or holds no answer line, is
    // refused. Lines of wrong construction (a file cut mid-line, junk after the type) are kept,
    // so that nothing the file held is lost, and counted.
    BufferLoad load(const QString &path);
    // The same for the lines of a buffer file (type line first).
    BufferLoad load(QStringList fileLines);

    // Whether `line` has the form of a meter's answer line: ADDR(value) or (value), the address
    // without brackets, no control character.
    static bool isAnswerLine(const QString &line);

    // The meter's identifier in the buffer (the value of the address the description's `IDEN`
    // names), empty when the buffer has none.
    QString identifier(const QString &home) const;
    // A file name to suggest when the buffer or its report is saved: meter type, identifier and
    // `date` ("kx410v6_3_41000123_2026-12-13.buf"), without characters a file name must not hold.
    QString suggestedFileName(const QString &home, const QString &suffix, QDate date) const;
};

// The identifier among answer lines: the value of the address that `description`'s `IDEN` names.
QString meterIdentifier(const MeterDescription &description, const QStringList &lines);
// The meter's serial number in `lines`: the value read for the address of key `SNUM` of section
// DATA; empty when the description names none or it was not read.
QString meterSerialNumber(const MeterDescription &description, const QStringList &lines);

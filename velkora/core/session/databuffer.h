#pragma once

#include <QString>
#include <QStringList>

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
};

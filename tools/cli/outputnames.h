#pragma once

#include <QSet>
#include <QString>

// File names of the outputs when several meters are read: each meter's files carry a name made
// from its identifier (else its sign-on identifier, else its port), safe as a file name and
// unique within the run.
class OutputNames {
public:
    // The name of the next meter. The identifier comes from the meter: only letters, digits,
    // '-', '_' and inner '.' are kept, anything else becomes '_'; a name over 64 characters
    // keeps its first 55, then '~' and 8 hex digits of a hash of the whole.
    QString claim(const QString &identifier, const QString &deviceId, const QString &port);

    // `path` for the meter `name`: "dir/report.pdf" becomes "dir/report-<name>.pdf".
    static QString forMeter(const QString &path, const QString &name);

private:
    QSet<QString> mUsed;
};

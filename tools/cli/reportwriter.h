#pragma once

#include "exitcode.h"
#include "velkora/core/layouts/loader/moduletable.h"

#include <optional>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Reports of the command line: the report builder fills the meter type's report layout with the
// answer lines and the report engine writes it by the file's extension (.pdf, .rtf, .csv with
// ';', .kxr). The element modules the layouts name stay loaded for the whole run, as in the
// program.
class ReportWriter {
public:
    // `time`: printed in every page's footer; invalid: the time of each build.
    ReportWriter(QString home, QDateTime time);

    // The coded message (ERR310, ERR320, ERR330, a file that cannot be written) on failure.
    // `pageCount` (may be null) receives the number of pages written. `layoutName`: a
    // selection's configuration with a report layout of its own (empty: the meter type's).
    std::optional<CliError> write(const QString &meterType, const QStringList &answerLines,
                                  const QString &path, int *pageCount = nullptr,
                                  const QString &layoutName = {});

private:
    QString mHome;
    QDateTime mTime;
    ModuleTable mModules;
};

// The message when an output file cannot be written, as the program shows it.
QString cannotWriteMessage(const QString &path);

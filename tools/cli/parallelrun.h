#pragma once

#include "clioptions.h"
#include "meterrun.h"

#include <QList>
#include <QStringList>

class OutputNames;
class ReportWriter;

// The command for several meters in one process. With `lines` above 1 up to that many lines are
// spoken to at once, each on a thread of its own with a link of its own. The files, their names
// (meters that share an identifier numbered in port order, as a sequential run numbers them) and
// the summary are those of a sequential run: the names are claimed in port order, and each
// meter's files are written by its line's thread, or, for reports and the collector's data, one
// meter at a time in port order on the calling thread. One meter's failure does not stop the
// others.
namespace parallelrun {

// The summaries of the meters, in the order of `ports`.
QList<MeterSummary> run(const CliOptions &options, const QString &home, ReportWriter &reports,
                        OutputNames &names, const QStringList &ports, int lines);

} // namespace parallelrun

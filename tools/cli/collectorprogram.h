#pragma once

#include "meterexchange.h"

#include <QJsonObject>

class ProgressReport;

// dcu program: the templates of the file `path` written to the data collector, the password
// block first, then the template block. A file that is not a template file, or a block beyond
// the collector's limit, fails with the data-collector module's coded message before anything is
// sent. A write cut short fails with the exchange's message followed by what became of each
// block; the blocks the collector acknowledged before stay in the result.
ExchangeResult programCollector(MeterExchange &link, const QString &path, ProgressReport &progress);

// What was written: the number of lines of each block.
QString collectorProgramText(const ExchangeResult &result);
// {"port", "passwordBlock": [...], "templateBlock": [...]}
QJsonObject collectorProgramJson(const QString &port, const ExchangeResult &result);

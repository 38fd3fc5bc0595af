#pragma once

#include "velkora/core/report/reportmodel.h"

#include <QDate>
#include <QString>

// A file name to suggest when the report of `info` is saved or exported: meter type, identifier
// and the report's date joined by "_" ("kx410v6_3_41000123_2025-12-24.kxr"), with the date of
// `today` when the report has none and without the parts it lacks; characters a file name must
// not hold become "-". The same form as the names suggested for buffer files.
QString suggestedReportFileName(const ReportInfo &info, const QString &suffix, QDate today);

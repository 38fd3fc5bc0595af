#pragma once

#include "velkora/core/report/reportmodel.h"

// Small reports for the engine's tests.
ReportTextView textView(QRect rect, QStringList lines, double points = 10,
                        ReportAlignment alignment = ReportAlignment::Left);

// Two pages: texts (one with Cyrillic, one with several lines), a line and shapes.
Report sampleReport();

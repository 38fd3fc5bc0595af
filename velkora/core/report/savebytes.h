#pragma once

#include "velkora/core/report/reportexport.h"

// Writes `bytes` to `path` whole, replacing the file only when all of it is written.
ExportResult saveBytes(const QString &path, const QByteArray &bytes);

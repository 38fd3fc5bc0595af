#pragma once

#include "velkora/core/report/reportexport.h"

// Writes `bytes` to `path` through writeFileAtomically() (common/safefile.h): the file is replaced
// only once all of it is on the disk, and a failure (full disk, no folder) leaves it as it was.
ExportResult saveBytes(const QString &path, const QByteArray &bytes);

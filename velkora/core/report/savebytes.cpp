/*
 * Maps a successful atomic write to Done and any failure to CannotWrite.
 */
#include "velkora/core/report/savebytes.h"

#include "common/safefile.h"

ExportResult saveBytes(const QString &path, const QByteArray &bytes) {
    return writeFileAtomically(path, bytes).ok() ? ExportResult::Done : ExportResult::CannotWrite;
}

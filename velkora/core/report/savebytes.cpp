#include "velkora/core/report/savebytes.h"

#include <QSaveFile>

ExportResult saveBytes(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return ExportResult::CannotWrite;
    return ExportResult::Done;
}

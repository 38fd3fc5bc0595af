#include "velkora/core/session/databuffer.h"

#include "common/description/cp1251file.h"

bool DataBuffer::save(const QString &path) {
    if (!cp1251file::writeLines(path, QStringList{meterType} + lines))
        return false;
    modified = false;
    return true;
}

bool DataBuffer::load(const QString &path) {
    auto read = cp1251file::readLines(path);
    if (!read || read->isEmpty())
        return false;
    meterType = read->takeFirst();
    lines = *read;
    filled = true;
    modified = false;
    return true;
}

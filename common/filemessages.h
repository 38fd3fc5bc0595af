#pragma once

#include "common/safefile.h"

#include <QString>

// Why a file the user named could not be read, in the program's words, for the detail line of a
// reader's coded message: "файл не найден", "не обычный файл (папка, канал или устройство)",
// "файл больше 8388608 байт", "файл не читается: Permission denied". Empty when `result` is ok.
QString readProblemText(const FileResult &result, qint64 maxBytes);

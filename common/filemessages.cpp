/*
 * Turns a FileResult error into the Russian detail text for a read failure. Missing, NotRegular
 * and TooLarge get fixed texts, and any other error gets a generic text.
 */
#include "common/filemessages.h"

#include <cstring>

QString readProblemText(const FileResult &result, qint64 maxBytes) {
    using Error = FileResult::Error;
    switch (result.error) {
    case Error::None:
        return {};
    case Error::Missing:
        return QStringLiteral("файл не найден");
    case Error::NotRegular:
        return QStringLiteral("не обычный файл (папка, канал или устройство)");
    case Error::TooLarge:
        return QStringLiteral("файл больше %1 байт").arg(maxBytes);
    default:
        break;
    }
    QString text = QStringLiteral("файл не читается");
    // A systemError of 0 means no system error was recorded, and the text stays without a colon.
    if (result.systemError != 0)
        text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(result.systemError));
    return text;
}

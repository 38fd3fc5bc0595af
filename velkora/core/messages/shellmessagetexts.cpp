/*
 * Builds the shell's coded error texts: a code line, then message lines, all joined by CRLF. The
 * empty quick-read text is taken from the exchange messages, so both places show the same words.
 */
#include "velkora/core/messages/shellmessagetexts.h"

#include "velkora/core/messages/exchangemessages.h"

namespace shellmessages {

QString portInitError() {
    return QStringLiteral("ERR100\r\nОшибка при инициализации порта!\r\nПрограмма будет закрыта!");
}

QString missingDataError() {
    return QStringLiteral("ERR510\r\nОтсутствуют необходимые данные!\r\nВозможно данный режим не "
                          "поддерживается счетчиком!");
}

QString badFormatError() {
    return QStringLiteral("ERR520\r\nОшибочный формат данных!");
}

// The path and the cause are appended as given, each on its own CRLF line after the fixed text.
// This message shares ERR520 with badFormatError.
QString unreadableFileError(const QString &path, const QString &cause) {
    return QStringLiteral("ERR520\r\nНевозможно прочитать файл!\r\n") + path +
           QStringLiteral("\r\n") + cause;
}

QString helpMissingError(const QString &home) {
    return QStringLiteral("ERR530\r\nФайл не найден! [") + home +
           QStringLiteral("\\Help\\velkora.hlp]");
}

QString emptyQuickReadError() {
    return exchangemessages::emptyQuickRead();
}

} // namespace shellmessages

#include "velkora/core/programming/programmessages.h"

namespace programmessages {

QString layoutMissing(const QString &path) {
    return QStringLiteral("ERR410\r\nФайл конфигурации не найден!\r\n") + path;
}

QString formNotLoaded() {
    return QStringLiteral("Err420\r\nНевозможно загрузить форму для программирования!");
}

QString noAddress() {
    return QStringLiteral("Err430\r\nНевозможно определить адрес параметра!");
}

QString collectorNotLoaded() {
    return QStringLiteral("ERR440\r\nМодуль не загружен! [DCU.dll]\r\nЗагрузите модуль и "
                          "повторите команду!");
}

QString collectorUnsupported() {
    return QStringLiteral("ERR450\r\nКоманда приложением не поддерживается!");
}

} // namespace programmessages

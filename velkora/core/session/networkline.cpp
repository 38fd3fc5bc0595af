#include "velkora/core/session/networkline.h"

#include <cerrno>

namespace networkline {

namespace {

const QString kScheme = QStringLiteral("tcp://");

QString reasonOf(int code) {
    switch (code) {
    case EINVAL:
        return QStringLiteral("Неверный адрес (нужно tcp://узел:порт)");
    case EHOSTUNREACH:
        return QStringLiteral("Адрес не найден");
    case ECONNREFUSED:
        return QStringLiteral("Соединение отклонено");
    case ETIMEDOUT:
        return QStringLiteral("Нет ответа");
    default:
        return QStringLiteral("[Ошибка: ") + QString::number(code) + QLatin1Char(']');
    }
}

} // namespace

bool isNetworkLine(const QString &port) {
    return port.startsWith(kScheme, Qt::CaseInsensitive);
}

bool isValidAddress(const QString &port) {
    if (!isNetworkLine(port))
        return false;
    const QString rest = port.mid(kScheme.size());
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint number = rest.mid(colon + 1).toUInt(&ok);
    return colon > 0 && ok && number >= 1 && number <= 65535;
}

QString openFailed(const QString &port, int code) {
    return QStringLiteral("ERR110\r\nНевозможно передать данные в порт!\r\nАдрес - ") + port +
           QStringLiteral("\r\n") + reasonOf(code);
}

} // namespace networkline

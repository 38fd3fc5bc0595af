#pragma once

#include <QString>

// The coded messages of the plug-in host.
namespace pluginmessages {

inline const QString kTransferFailed =
    QStringLiteral("ERR710\r\nНевозможно записать данные в порт!");
inline const QString kBusy =
    QStringLiteral("ERR710\r\nНевозможно записать данные в порт!\r\nИдет обмен данными!");
inline const QString kProcedureMissing = QStringLiteral("ERR160\r\nОшибка адресной строки!");
inline const QString kReportWait =
    QStringLiteral("Обработка полученных данных.\r\nЭто может занять насколько минут...");

// ERR720 for the missing report layout at `path`.
inline QString layoutMissing(const QString &path) {
    return QStringLiteral("ERR720\r\nОтсутствует файл конфигурации!\r\n") + path;
}

// ERR710 naming the libraries of Plugin that were skipped, one line each ("file: reason").
inline QString pluginsSkipped(const QString &lines) {
    return QStringLiteral("ERR710\r\nОшибка загрузки модулей расширения!\r\n") + lines;
}

} // namespace pluginmessages

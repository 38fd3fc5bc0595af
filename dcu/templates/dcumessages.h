#pragma once

#include <QString>

// The coded messages and questions of the data-collector module, as the module shows them.
namespace dcumessages {

inline QString duplicate(const QString &name) {
    return QStringLiteral("ERR_DCU010\r\nНеверный ввод данных\r\nДанные с таким именем уже "
                          "существуют!\r\n") +
           name;
}
inline const QString kNoIdentifier =
    QStringLiteral("ERR_DCU020\r\nНе заданы необходимые данные!\r\n(Идентификатор)");
inline const QString kNumberOutOfRange =
    QStringLiteral("ERR_DCU030\r\nПараметр выходит за пределы допустимых значений!\r\n(Номер)");
// A template whose field cannot go to the collector: the template's number, the field and why.
inline QString badField(const QString &number, const QString &why) {
    return QStringLiteral("ERR_DCU030\r\nПараметр выходит за пределы допустимых значений!\r\n"
                          "Шаблон ") +
           number + QStringLiteral(": ") + why;
}
inline QString notSupported(const QString &name) {
    return QStringLiteral("ERR_DCU040\r\nКоманда приложением не поддерживается!\r\n") + name;
}
inline const QString kGraphExportMissing =
    QStringLiteral("ERR_DCU040\r\nКоманда приложением не поддерживается!");
inline const QString kBufferEmpty = QStringLiteral("ERR_DCU050\r\nБуфер данных - пуст!");
// A template file that cannot be read: not a template file, a record of another class, a
// damaged stream, a text too long for the collector. `detail` says which and where.
inline QString badTemplateFile(const QString &path, const QString &detail) {
    return QStringLiteral("ERR_DCU060\r\nОшибочный формат файла шаблонов!\r\n") + path +
           QStringLiteral("\r\n") + detail;
}
// A parameter list file that cannot be a template's list: its path and why (the line named).
inline QString badListFile(const QString &path, const QString &detail) {
    return QStringLiteral("ERR_DCU060\r\nОшибочный формат файла параметров!\r\n") + path +
           QStringLiteral("\r\n") + detail;
}
inline const QString kTooLarge =
    QStringLiteral("ERR_DCU080\r\nПревышен максимальный размер данных! (64K)");
inline const QString kReadRefused =
    QStringLiteral("ERR_DCU090\r\nВнутренняя ошибка приложения!\r\nНевозможно выполнить команду!");
inline const QString kGraphStartFailed = QStringLiteral("ERR_DCU090\r\nОшибка запуска приложения!");
inline QString helpMissing(const QString &path) {
    return QStringLiteral("ERR_DCU110\r\nФайл не найден! [") + path + QLatin1Char(']');
}
inline const QString kGraphMissing =
    QStringLiteral("ERR_DCU110\r\nФайл не найден! [Graph.dll]\r\nОшибка экспорта данных!");
inline const QString kReferenceNoData =
    QStringLiteral("ERR_DCU120\r\nСсылка на шаблон!\r\nВ текущий шаблон данные передать нельзя!");
inline QString checkMainToo(const QString &mainNumber) {
    return QStringLiteral("ERR_DCU120\r\nСсылка на шаблон!\r\nЭто шаблон ссылается на ") +
           mainNumber + QStringLiteral("\r\nГлавный шаблон тоже будет выделен!\r\nПродолжить?");
}
inline const QString kUncheckReferences = QStringLiteral(
    "ERR_DCU120\r\nСсылка на шаблон!\r\nНа этот шаблон ссылаются другие шаблоны!\r\nПодчиненные "
    "шаблоны тоже будут отменены!\r\nПродолжить?");
inline QString helpFileMissing(const QString &path) {
    return QStringLiteral("ERR_DCUH110\r\nФайл не найден! [") + path + QLatin1Char(']');
}

// "Считать" over a list of `count` templates: the list of the window is what goes.
inline QString readReplacesList(qsizetype count) {
    return QStringLiteral("При продолжении список шаблонов этого окна (шаблонов: %1) будет удален "
                          "и заменен данными, считанными из УСД!\r\nНесохраненные шаблоны будут "
                          "утеряны.\r\nПродолжить?")
        .arg(count);
}
// "Записать" with no template ticked: nothing would go to the collector.
inline const QString kNothingTicked =
    QStringLiteral("ERR_DCU020\r\nНе заданы необходимые данные!\r\n(Не отмечен ни один шаблон: "
                   "отметьте шаблоны, которые нужно записать в УСД)");
// Closing a window whose templates differ from the file they were last saved to or opened from.
inline const QString kCloseUnsaved =
    QStringLiteral("Шаблоны не сохранены! При закрытии окна изменения будут утеряны.\r\n"
                   "Закрыть окно?");
inline QString deleteTemplate(const QString &caption) {
    return QStringLiteral("Удалить шаблон (") + caption + QStringLiteral(")?");
}
inline const QString kDeleteReferences = QStringLiteral(
    "ВНИМАНИЕ!\r\nНа данный шаблон есть ссылки из других шаблонов, они будут удалены!\r\n"
    "Продолжить?");
inline const QString kClearParameters = QStringLiteral("Параметры будут удалены!\r\nПродолжить?");
inline QString overwrite(const QString &name) {
    return QStringLiteral("Файл с таким именем уже существует!\r\n") + name +
           QStringLiteral("\r\nПереписать?");
}
inline const QString kProcessing =
    QStringLiteral("Обработка полученных данных.\r\nЭто может занять насколько минут...");

} // namespace dcumessages

/*
 * Builds the texts shown to the user during installation and uninstallation. Lines are joined with
 * CR LF, and most messages end with the file, folder or detail they concern.
 */
#include "setup/core/installmessages.h"

#include "setup/core/installconstants.h"

namespace installmessages {

QString notEnoughSpace(qint64 freeBytes) {
    // Megabytes in the program's Russian convention: decimal comma.
    const QString megabytes =
        QString::number(double(freeBytes) / (1024.0 * 1024.0), 'f', 2).replace(u'.', u',');
    // The required figure is fixed text and does not depend on freeBytes.
    return QStringLiteral("Недостаточно свободного места на диске!\r\nТребуется: 14 МБ\r\n"
                          "Доступно: ") +
           megabytes + QStringLiteral(" MБ (") + QString::number(freeBytes) +
           QStringLiteral(" байт)");
}

QString copyFailed(const QString &name) {
    return QStringLiteral("ERR110\r\nОшибка копирования файла!\r\n") + name;
}

QString notAllCopied() {
    return QStringLiteral("ERR120\r\nНе все файлы скопированы!\r\nВозможно, мало места на диске!");
}

QString damaged(const QString &detail) {
    return QStringLiteral("Дистрибутив поврежден, установка невозможна!\r\n") + detail;
}

QString folderRefused(const QString &folder) {
    return QStringLiteral("Невозможно создать директорию или записать в нее!\r\n") + folder;
}

QString settingsFailed() {
    return QStringLiteral("Невозможно записать настройки программы!");
}

QString uninstallQuestion(const QString &folder) {
    // The two-argument arg fills %1 and %2 in one pass, so a folder name containing "%1" is not
    // substituted again.
    return QStringLiteral("Удалить программу Velkora %1 из директории\r\n%2?\r\n"
                          "Ваши файлы в директории Save будут сохранены.")
        .arg(installconstants::kVersion, folder);
}

QString uninstallNoLog(const QString &folder) {
    return QStringLiteral("Не найден файл install.log в директории\r\n") + folder +
           QStringLiteral("\r\nУдаление невозможно.");
}

QString uninstallDone(const QStringList &kept, bool refusedSome) {
    QString text = QStringLiteral("Программа Velkora удалена.");
    // Each extra sentence is added only when it applies: with nothing kept and nothing refused,
    // the text is the first sentence alone.
    if (!kept.isEmpty())
        text += QStringLiteral("\r\nОставлены директории с Вашими файлами:\r\n") +
                kept.join(QStringLiteral("\r\n"));
    if (refusedSome)
        text += QStringLiteral("\r\nПути вне директории установки из install.log не удалялись.");
    return text;
}

} // namespace installmessages

/*
 * Builds the archive's user messages in Russian with QString::arg. Each fills in the archive's
 * name as the user gave it and, where there is one, the reason the database, the driver or the
 * file system reported.
 */
#include "archivemessages.h"

namespace archivemessages {

QString cannotOpen(const QString &name, const QString &reason) {
    return QStringLiteral("Архив \"%1\" не открыт: %2").arg(name, reason);
}

QString notAnArchive(const QString &name) {
    return QStringLiteral("\"%1\" не архив Velkora: файл или база данных другой программы; "
                          "ничего не изменено")
        .arg(name);
}

QString damaged(const QString &name, const QString &reason) {
    return QStringLiteral("Архив \"%1\" повреждён, ничего не изменено: %2").arg(name, reason);
}

// Shows both schema numbers: found 3 with known 2 tells the user that the archive was written by a
// newer program.
QString newerSchema(const QString &name, int found, int known) {
    return QStringLiteral("Архив \"%1\" создан более новой версией программы (схема %2, эта "
                          "программа знает схемы до %3): обновите программу")
        .arg(name, QString::number(found), QString::number(known));
}

QString cannotWrite(const QString &name, const QString &reason) {
    return QStringLiteral("Данные не занесены в архив \"%1\": %2").arg(name, reason);
}

QString cannotRead(const QString &name, const QString &reason) {
    return QStringLiteral("Архив \"%1\" не прочитан: %2").arg(name, reason);
}

QString passwordInName(const QString &name) {
    return QStringLiteral("Пароль в имени архива \"%1\" не принимается: задайте его в "
                          "настройках или в файле паролей PostgreSQL (~/.pgpass)")
        .arg(name);
}

QString alreadyImported(const QString &name) {
    return QStringLiteral("\"%1\" уже занесён в архив").arg(name);
}

// Names the Qt SQL driver and the package that carries it. QPSQL gives libqt6sql6-psql, and any
// other driver gives libqt6sql6-sqlite.
QString noSqlDriver(const QString &driver) {
    return QStringLiteral("нет драйвера базы данных %1 (пакет libqt6sql6-%2)")
        .arg(driver, driver == u"QPSQL" ? QStringLiteral("psql") : QStringLiteral("sqlite"));
}

} // namespace archivemessages

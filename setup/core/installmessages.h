#pragma once

#include <QString>
#include <QStringList>

// The texts of the installation: its coded messages, its other messages and the status lines of
// the copying page, written as the installer has always shown them.
namespace installmessages {

// Not enough free space: what is needed and what is free (megabytes with two decimals, bytes).
QString notEnoughSpace(qint64 freeBytes);
// ERR110: the file `name` could not be copied.
QString copyFailed(const QString &name);
// ERR120: fewer files copied than the install list names.
QString notAllCopied();
// The distribution inside the wizard is damaged: `detail` names the entry.
QString damaged(const QString &detail);
// The install folder cannot be created or written.
QString folderRefused(const QString &folder);
// The settings of the installation could not be written.
QString settingsFailed();

// The uninstaller's question before it starts, its message when the folder holds no install.log,
// and its closing message (`kept`: folders left because the user's files are in them).
QString uninstallQuestion(const QString &folder);
QString uninstallNoLog(const QString &folder);
QString uninstallDone(const QStringList &kept, bool refusedSome);

inline const QString kCopyResource = QStringLiteral("Копирование ресурса...");
inline const QString kCopyTemporary = QStringLiteral("Копирование временных файлов...");
inline const QString kCreateFolders = QStringLiteral("Создание каталогов...");
inline const QString kCopyFiles = QStringLiteral("Копирование файлов...");
inline const QString kRemoveTemporary = QStringLiteral("Удаление временных файлов...");
inline const QString kCreateIcons = QStringLiteral("Создание иконок...");
inline const QString kRegister = QStringLiteral("Регистрация программы...");

} // namespace installmessages

#pragma once

#include <QString>

// The archive's texts for the user, in one place. Each names the archive and the reason.
namespace archivemessages {

QString cannotOpen(const QString &name, const QString &reason);
QString notAnArchive(const QString &name);
QString damaged(const QString &name, const QString &reason);
QString newerSchema(const QString &name, int found, int known);
QString cannotWrite(const QString &name, const QString &reason);
QString cannotRead(const QString &name, const QString &reason);
QString passwordInName(const QString &name);
QString alreadyImported(const QString &name);
QString noSqlDriver(const QString &driver);

} // namespace archivemessages

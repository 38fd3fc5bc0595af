#pragma once

#include <optional>
#include <QString>

class QSqlDatabase;

// The version of the archive's schema this program writes. An archive of a newer schema is
// refused, never changed; an older one is brought up to this version when it is opened.
inline constexpr int kArchiveSchemaVersion = 2;

// Brings the archive's schema up to `target` (at most kArchiveSchemaVersion) in one transaction,
// so that two programs opening a new archive at once create it once. Refuses a foreign database
// (tables of another program), a newer schema, a damaged file. The user's message on failure,
// with nothing changed; `name` is the archive's name for it.
std::optional<QString> migrateArchive(QSqlDatabase &db, bool postgres, const QString &name,
                                      int target = kArchiveSchemaVersion);

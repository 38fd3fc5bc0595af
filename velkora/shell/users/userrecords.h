#pragma once

#include "common/settingsstore.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

// Access levels: 0 built-in administrator, 1 administrator, 2 user, 3 ordinary. The level digit
// stands in front of the password in a record's value name.
namespace accesslevel {

inline constexpr int kNone = -1;
inline constexpr int kBuiltIn = 0;
inline constexpr int kUser = 2;
inline constexpr int kOrdinary = 3;
inline constexpr int kCount = 4;

// The label of a level in the users list; empty for a digit outside 0..3.
QString label(int level);
// The labels offered when choosing a level, in order (list index + 1 = level).
QStringList choosableLabels();
// The text shown under the level list for a choosable level (1..3).
QString description(int level);

} // namespace accesslevel

// One user record as the users window lists it.
struct UserRecord {
    QString valueName;   // the stored form E(level digit + password)
    int level = -1;      // the first character of the deciphered name as a digit, else -1
    QString password;    // the deciphered name without its level digit
    QString description; // the deciphered data
};

// The user records and the default user in the settings (key USER and value `Wind` of Config).
class UserRecords {
public:
    explicit UserRecords(SettingsStore store) : mStore(std::move(store)) {}

    // The stored form of a record of `level` with `password`; nothing when the password has no
    // Windows-1251 form.
    static std::optional<QString> valueName(int level, QStringView password);

    // The access level that `password` logs in at: the lowest level digit with a record, or
    // accesslevel::kNone.
    int loginLevel(QStringView password) const;

    // Every record in storage order.
    QList<UserRecord> records() const;
    bool contains(const QString &valueName) const;
    // Writes the record; false when a text has no Windows-1251 form or the store fails.
    bool write(int level, QStringView password, QStringView description);
    bool remove(const QString &valueName);

    // The default user: the stored form of its password, or empty for none.
    QString wind() const;
    bool setWind(const QString &stored);
    // The password of the default user when a record with it still exists.
    std::optional<QString> defaultUserPassword() const;

private:
    SettingsStore mStore;
};

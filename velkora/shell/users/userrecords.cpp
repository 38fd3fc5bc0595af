/*
 * Names access levels and stores user records under the USER key. A record's value name is the
 * enciphered level digit plus password, and its data is the enciphered description. Login, listing
 * and the default user all work through those stored forms. loginLevel also decides whether the
 * default user in Wind still counts.
 */
#include "velkora/shell/users/userrecords.h"

#include "common/settingskeys.h"
#include "velkora/shell/users/recordcipher.h"

namespace accesslevel {

QString label(int level) {
    switch (level) {
    case 0:
        return QStringLiteral("Администратор (встр.)");
    case 1:
        return QStringLiteral("Администратор");
    case 2:
        return QStringLiteral("Пользователь");
    case 3:
        return QStringLiteral("Обычный");
    default:
        return {};
    }
}

QStringList choosableLabels() {
    // Level 0 is left out, so list index 0 is level 1.
    return {label(1), label(2), label(3)};
}

QString description(int level) {
    switch (level) {
    case 1:
        return QStringLiteral("Администратор не имеет ограничений при работе с программой.");
    case 2:
        return QStringLiteral("Пользователь может считывать показания счетчика и программировать "
                              "разрешенные ему параметры.\r\nОн не может добавлять пользователей.");
    case 3:
        return QStringLiteral("При обычном доступе возможно только чтение данных со счетчика.");
    default:
        return {};
    }
}

} // namespace accesslevel

std::optional<QString> UserRecords::valueName(int level, QStringView password) {
    // For example, level 2 with "пароль" enciphers "2пароль". The result is nothing when the
    // password has no Windows-1251 form.
    return recordcipher::encipher(QString::number(level) + password.toString());
}

int UserRecords::loginLevel(QStringView password) const {
    // Levels are tried from 0 upward, so a password stored at several levels logs in at the
    // lowest. Each try is a fresh encipher of that digit plus the password, followed by a lookup
    // of that exact name.
    for (int level = 0; level < accesslevel::kCount; ++level) {
        const auto name = valueName(level, password);
        if (name && mStore.contains(settingskeys::kUsers, *name))
            return level;
    }
    return accesslevel::kNone;
}

QList<UserRecord> UserRecords::records() const {
    QList<UserRecord> out;
    for (const SettingsValue &value : mStore.values(settingskeys::kUsers)) {
        UserRecord record;
        record.valueName = value.name;
        // A name that cannot be deciphered gives an empty text. The record then keeps level -1 and
        // gets an empty password; a description that cannot be deciphered likewise becomes empty.
        const QString plain = recordcipher::decipher(value.name).value_or(QString());
        if (!plain.isEmpty() && plain[0].isDigit())
            record.level = plain[0].digitValue();
        record.password = plain.mid(1);
        record.description = recordcipher::decipher(value.data).value_or(QString());
        out.append(record);
    }
    return out;
}

bool UserRecords::contains(const QString &valueName) const {
    return mStore.contains(settingskeys::kUsers, valueName);
}

bool UserRecords::write(int level, QStringView password, QStringView description) {
    const auto name = valueName(level, password);
    const auto data = recordcipher::encipher(description);
    // Both texts are enciphered before anything is stored, so a text without a Windows-1251 form
    // writes nothing.
    return name && data && mStore.setValue(settingskeys::kUsers, *name, *data);
}

bool UserRecords::remove(const QString &valueName) {
    return mStore.remove(settingskeys::kUsers, valueName);
}

QString UserRecords::wind() const {
    return mStore.text(settingskeys::kConfig, u"Wind");
}

bool UserRecords::setWind(const QString &stored) {
    return mStore.setValue(settingskeys::kConfig, u"Wind", stored);
}

std::optional<QString> UserRecords::defaultUserPassword() const {
    const QString stored = wind();
    if (stored.isEmpty())
        return std::nullopt;
    const auto password = recordcipher::decipher(stored);
    // The default user counts only while its password still logs in at some level, so removing its
    // record clears it without touching Wind.
    if (!password || loginLevel(*password) == accesslevel::kNone)
        return std::nullopt;
    return password;
}

#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// The cipher of the user records (value names and data of the USER settings key and the default
// user `Wind`), shared by the program and the installer; changing anything here makes every
// stored record unreadable.
//
// Key: SHA-1 of the passphrase, used as a 160-bit RC6 key; initial vector: RC6 of the zero
// block; 8-bit cipher feedback, as many cipher bytes as plain bytes; Base64 text. The cipher is
// set up afresh for every call, so the same text always gives the same stored form: the login
// finds a record by enciphering the typed text and asking for that value name.
namespace recordcipher {

inline constexpr char kPassphrase[] = "HJB&Z";

QByteArray encipherBytes(QByteArrayView plain);
QByteArray decipherBytes(QByteArrayView cipher);

// E: the Base64 text of the enciphered Windows-1251 bytes of `text`; nothing when a character
// of `text` has no Windows-1251 form.
std::optional<QString> encipher(QStringView text);
// D: the text of a stored form; nothing when `stored` is not Base64.
std::optional<QString> decipher(QStringView stored);

} // namespace recordcipher

/*
 * Implements the record cipher. Each call builds a fresh RC6 from the SHA-1 of the passphrase and
 * starts from the same register, so equal input gives equal output. The text functions add the
 * Windows-1251 step and Base64 around the byte functions.
 */
#include "velkora/shell/users/recordcipher.h"

#include "common/cp1251.h"
#include "velkora/shell/users/rc6block.h"

#include <QCryptographicHash>

namespace recordcipher {
namespace {

enum class Direction { Encipher, Decipher };

// 8-bit cipher feedback over RC6: the first byte of the enciphered register masks each byte,
// and the cipher byte is shifted into the register.
QByteArray feedback(QByteArrayView input, Direction direction) {
    const Rc6Block rc6(
        QCryptographicHash::hash(QByteArrayView(kPassphrase), QCryptographicHash::Sha1));
    // The starting register is the enciphered zero block, the same on every call.
    Rc6Block::Block reg = rc6.encrypt(Rc6Block::Block{});
    QByteArray out(input.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < input.size(); ++i) {
        const auto in = static_cast<unsigned char>(input[i]);
        const auto result = static_cast<unsigned char>(rc6.encrypt(reg)[0] ^ in);
        out[i] = static_cast<char>(result);
        // The register shifts left one byte and takes the cipher byte at its end: the output when
        // enciphering, the input when deciphering. Both directions therefore feed the same byte.
        std::copy(reg.begin() + 1, reg.end(), reg.begin());
        reg.back() = direction == Direction::Encipher ? result : in;
    }
    return out;
}

} // namespace

QByteArray encipherBytes(QByteArrayView plain) {
    return feedback(plain, Direction::Encipher);
}

QByteArray decipherBytes(QByteArrayView cipher) {
    return feedback(cipher, Direction::Decipher);
}

std::optional<QString> encipher(QStringView text) {
    const auto bytes = cp1251::encode(text);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(encipherBytes(*bytes).toBase64());
}

std::optional<QString> decipher(QStringView stored) {
    const auto bytes = stored.toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    // Refuses text that the Base64 decode rejects and text whose length is not a multiple of 4. A
    // non-Latin-1 character becomes a byte that is not Base64, so the decode aborts.
    if (!decoded || stored.size() % 4 != 0)
        return std::nullopt;
    return cp1251::decode(decipherBytes(*decoded));
}

} // namespace recordcipher

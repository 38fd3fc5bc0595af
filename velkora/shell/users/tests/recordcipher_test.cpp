/*
 * Checks RC6 against a fixed zero-key output and checks that it accepts the 160-bit record key.
 * Also checks that the record cipher round-trips, gives the same stored form each time, has the
 * Base64 length, chains each byte to the ones before, and refuses texts it cannot store or read.
 */
#include "velkora/shell/users/rc6block.h"
#include "velkora/shell/users/recordcipher.h"

#include <gtest/gtest.h>

namespace {

TEST(Rc6Block, MatchesThePapersZeroKeyVector) {
    const Rc6Block rc6(QByteArray(16, '\0'));
    ASSERT_TRUE(rc6.isValid());
    const Rc6Block::Block out = rc6.encrypt(Rc6Block::Block{});
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out.data()), 16).toHex(),
              QByteArray("8fc3a53656b1f778c129df4e9848a41e"));
}

TEST(Rc6Block, TakesTheRecordsOneHundredSixtyBitKey) {
    EXPECT_TRUE(Rc6Block(QByteArray(20, 'k')).isValid());
}

struct Plain {
    const char *name;
    const char *utf8;
};

class RecordCipher : public ::testing::TestWithParam<Plain> {};

TEST_P(RecordCipher, RoundTripsDeterministicallyWithBase64Length) {
    const QString text = QString::fromUtf8(GetParam().utf8);
    const auto stored = recordcipher::encipher(text);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(recordcipher::encipher(text), stored);
    const qsizetype bytes = text.size(); // one Windows-1251 byte per character
    // For example, "0velkora" has 8 bytes, and 4 * ((8 + 2) / 3) = 12 Base64 characters. The empty
    // text gives 0 characters.
    EXPECT_EQ(stored->size(), 4 * ((bytes + 2) / 3));
    EXPECT_EQ(recordcipher::decipher(*stored), text);
}

const Plain kPlains[] = {
    {"Empty", ""},
    {"OneByte", "0"},
    {"TwoBytes", "1a"},
    {"LevelAndPassword", "0velkora"},
    {"Cyrillic", "Встроенный администратор"},
    {"LongerThanABlock", "3пароль-длиннее-одного-блока-шифра"},
};

INSTANTIATE_TEST_SUITE_P(Texts, RecordCipher, ::testing::ValuesIn(kPlains),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordCipherText, EachByteDependsOnThoseBefore) {
    // Cipher feedback: a change in the first byte changes every later cipher byte.
    const QByteArray a = recordcipher::encipherBytes("0000000000000000000");
    const QByteArray b = recordcipher::encipherBytes("1000000000000000000");
    ASSERT_EQ(a.size(), b.size());
    int same = 0;
    for (qsizetype i = 1; i < a.size(); ++i)
        same += a[i] == b[i];
    // Of the 18 later bytes, a few may still match by chance, so the test tolerates up to 3.
    EXPECT_LT(same, 4);
    // The first cipher byte depends only on the first plain byte and the starting register, so an
    // equal first byte gives an equal first cipher byte.
    EXPECT_EQ(recordcipher::encipherBytes("0000").left(1), a.left(1));
}

TEST(RecordCipherText, RefusesWhatItCannotStoreOrRead) {
    EXPECT_FALSE(recordcipher::encipher(QStringLiteral("pass\U0001F600")).has_value());
    EXPECT_FALSE(recordcipher::decipher(u"not base64!").has_value());
    // Either the non-Latin-1 last character or the length of 5 makes this fail.
    EXPECT_FALSE(recordcipher::decipher(u"QUJD\u0416").has_value());
}

} // namespace

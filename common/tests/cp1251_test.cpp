/*
 * Tests the cp1251 codec. All 256 bytes must survive decode then encode, Cyrillic text must encode
 * to fixed bytes and back, and a character with no code-page byte must make encode() refuse while
 * encodeOrReplace() writes '?'.
 */
#include "common/cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const auto back = cp1251::encode(cp1251::decode(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, CyrillicMapsToItsCodePage)
{
    const QString text = QStringLiteral("Нет описания ёЁ№");
    const auto bytes = cp1251::encode(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->toHex(' '), QByteArray("cd e5 f2 20 ee ef e8 f1 e0 ed e8 ff 20 b8 a8 b9"));
    EXPECT_EQ(cp1251::decode(*bytes), text);
}

TEST(Cp1251, CharacterWithoutCodePageFormIsRefused)
{
    EXPECT_FALSE(cp1251::encode(QStringLiteral("ok \u4e2d")).has_value());
    EXPECT_EQ(cp1251::encodeOrReplace(QStringLiteral("ok \u4e2d")), QByteArray("ok ?"));
}

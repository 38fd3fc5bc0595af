/*
 * Tests compareReads on two meter reads that differ in three ways. The address-less line
 * "(000050.00)" and the lines ID and T read the same in both and give no change, and identical
 * reads give an empty list.
 */
#include "velkora/core/archive/readdiff.h"

#include <gtest/gtest.h>

TEST(ReadDiff, ChangedAddedAndMissingParametersAreFound) {
    const QByteArray before("ID(41000123)\r\n1.8.0(000100.00)\r\n(000050.00)\r\nOLD(1)\r\nT(5)");
    // The lone byte in NEW is not valid UTF-8, yet it must come back as the one character the test
    // expects.
    const QByteArray after("ID(41000123)\r\n1.8.0(000120.00)\r\n(000050.00)\r\nNEW(\xd4)\r\nT(5)");
    const QList<ParameterChange> changes = compareReads(before, after);
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0].address, QStringLiteral("1.8.0"));
    EXPECT_EQ(changes[0].before, QStringLiteral("000100.00"));
    EXPECT_EQ(changes[0].after, QStringLiteral("000120.00"));
    EXPECT_EQ(changes[1].address, QStringLiteral("NEW"));
    EXPECT_FALSE(changes[1].inBefore);
    EXPECT_EQ(changes[1].after, QStringLiteral("Ф"));
    EXPECT_EQ(changes[2].address, QStringLiteral("OLD"));
    EXPECT_FALSE(changes[2].inAfter);
    // Comparing a read with itself must report nothing.
    EXPECT_TRUE(compareReads(before, before).isEmpty());
}

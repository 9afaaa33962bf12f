/*
 * Checks that packed bytes come back intact when read in pieces of other sizes than they were
 * written in, and that reading past the end, from a cut stream or from foreign bytes fails.
 */
#include "platform/imaging/packed_bytes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Canvora;

TEST(PackedBytesTest, ReadsBackInOtherPiecesThanWritten)
{
    std::vector<std::uint8_t> bytes(3'000'000);
    // Only positions 7919 apart can be nonzero, so the data is nearly all zeros and packs well.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 7919 == 0 ? std::uint8_t(i / 7919) : 0;
    PackedBytesWriter writer;
    ASSERT_TRUE(writer.Append(bytes.data(), 17));
    ASSERT_TRUE(writer.Append(bytes.data() + 17, bytes.size() - 17));
    const QByteArray packed = writer.Finish();
    ASSERT_FALSE(packed.isNull());
    EXPECT_LT(packed.size(), 20'000);

    PackedBytesReader reader(packed);
    std::vector<std::uint8_t> back(bytes.size());
    // Three reads: twice 1'000'003 bytes, then the remaining 999'994.
    for (std::size_t at = 0; at < back.size(); at += 1'000'003)
        ASSERT_TRUE(reader.Read(back.data() + at, std::min<std::size_t>(1'000'003, back.size() - at)));
    EXPECT_EQ(back, bytes);
    std::uint8_t beyond = 0;
    EXPECT_FALSE(reader.Read(&beyond, 1));

    // A damaged or cut stream ends the reading instead of inventing bytes.
    PackedBytesReader cut(packed.left(packed.size() / 2));
    EXPECT_FALSE(cut.Read(back.data(), back.size()));
    EXPECT_FALSE(PackedBytesReader(QByteArray("not packed")).Read(back.data(), 4));
}

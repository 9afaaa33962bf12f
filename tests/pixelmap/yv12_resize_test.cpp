/*
 * Checks YV12 to YV12 scaling by looking at the three planes of the result one by one. Samples are
 * read as one packed block: full-size luma, then two chroma planes of half the width and height,
 * rounded down. Planes finds a sample in such a block, and GuardedYv12 supplies blocks that end
 * where the picture ends, so that a step past the last sample faults. Most cases copy at equal
 * size or use constant planes, so expected values need no model of the scaler.
 */
#include "pixelmap/rastrum.h"
#include "tests/pixelmap/guarded_buffer.h"
#include "tests/pixelmap/test_maps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testmaps::Dib;
using testmaps::FillRandom;
using testmaps::Memory;
using testsupport::GuardedBuffer;

namespace {

// The planes of a width x height picture stored in one block.
struct Planes {
    // For 8 x 8 the first chroma plane starts at byte 64 and the second at 64 + 4 * 4 = 80. Halves
    // round down, so 7 x 5 has chroma planes of 3 x 2.
    Planes(std::uint8_t* block, int width, int height)
        : y(block), first(block + width * height), second(first + (width / 2) * (height / 2)), width(width)
    {
    }
    // Rows are packed at the picture's width; the pitch of a DIB or map plays no part in finding a
    // sample.
    std::uint8_t luma(int x, int row) const { return y[row * width + x]; }
    std::uint8_t chroma(const std::uint8_t* plane, int x, int row) const { return plane[row * (width / 2) + x]; }

    std::uint8_t* y;
    std::uint8_t* first;
    // Computed from first, so it must stay declared after it: members are initialised in
    // declaration order.
    std::uint8_t* second;
    int width;
};

// A memory map of a YV12 picture whose block ends at an inaccessible page.
struct GuardedYv12 {
    // The pitch is one and a half widths, rounded down. For 7 x 5 that is 10, and 10 * 5 = 50
    // bytes is more than the 47 the picture holds, so code that trusted pitch times height would
    // run into the guard page.
    GuardedYv12(std::uint32_t width, std::uint32_t height, std::size_t bytes)
        : buffer(bytes), info{MapBufferInfoTag, width * 3 / 2, buffer.data(), width, height, 0, 0}
    {
    }
    // Must be declared before info, whose initialiser takes this buffer's address.
    GuardedBuffer buffer;
    MapBufferInfo info;
};

std::size_t yv12Size(std::size_t width, std::size_t height)
{
    // For 7 x 5: 35 + 2 * 3 * 2 = 47 bytes.
    return width * height + 2 * (width / 2) * (height / 2);
}

}  // namespace

TEST(Yv12Resize, EqualPicturesAreCopiedSampleForSample)
{
    // As a 12-bit DIB the row pitch rounds up to 16 bytes, 96 in all, but the picture occupies the
    // first 60 + 15 + 15 = 90 bytes without row gaps.
    Dib src(10, 6, 12);
    FillRandom(src.pixels(), yv12Size(10, 6), 8);
    Memory dst(10, 6, 15, 0);
    // Mode 5 is passed to show that equal sizes give an exact copy under a filtering mode too.
    ASSERT_EQ(YV12ResizetoYV12Map(&dst.info, MapKindMemory, 0, nullptr, src.block, MapKindHDib, 0, nullptr, 5), 1);
    EXPECT_EQ(std::memcmp(dst.bytes.data(), src.pixels(), yv12Size(10, 6)), 0);
}

TEST(Yv12Resize, DestinationRectangleIsFramedInBlack)
{
    Dib src(8, 8, 12), dst(16, 12, 12);
    FillRandom(src.pixels(), yv12Size(8, 8), 9);
    FillRandom(dst.pixels(), yv12Size(16, 12), 10);
    // The area is 8 x 8, the size of the source, so samples inside it are plain copies. The
    // destination was filled with noise, so the frame has to be written rather than left over.
    RastrumRect area{4, 2, 12, 10};
    ASSERT_EQ(YV12ResizetoYV12Map(dst.block, MapKindHDib, 0, &area, src.block, MapKindHDib, 0, nullptr, 1), 1);
    const Planes in(src.pixels(), 8, 8), out(dst.pixels(), 16, 12);
    for (int row = 0; row < 12; ++row)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 4 && x < 12 && row >= 2 && row < 10;
            // Black is luma 16 here and chroma 128, not zero.
            ASSERT_EQ(out.luma(x, row), inside ? in.luma(x - 4, row - 2) : 16) << x << "," << row;
        }
    for (const auto& [outPlane, inPlane] : {std::pair{out.first, in.first}, {out.second, in.second}})
        for (int row = 0; row < 6; ++row)
            for (int x = 0; x < 8; ++x) {
                // The chroma area is the luma rectangle halved: columns 2 to 5 and rows 1 to 4.
                const bool inside = x >= 2 && x < 6 && row >= 1 && row < 5;
                ASSERT_EQ(out.chroma(outPlane, x, row), inside ? in.chroma(inPlane, x - 2, row - 1) : 128)
                    << x << "," << row;
            }
}

TEST(Yv12Resize, SourceRectangleStartsOnEvenCoordinates)
{
    Dib src(8, 8, 12), dst(4, 4, 12);
    FillRandom(src.pixels(), yv12Size(8, 8), 11);
    // A chroma sample covers 2 x 2 luma samples, so a start at 3 would split one. The start moves
    // down to 2 while the size stays 4 x 4, which matches the destination and makes this a copy.
    RastrumRect odd{3, 3, 7, 7};
    ASSERT_EQ(YV12ResizetoYV12Map(dst.block, MapKindHDib, 0, nullptr, src.block, MapKindHDib, 0, &odd, 1), 1);
    const Planes in(src.pixels(), 8, 8), out(dst.pixels(), 4, 4);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out.luma(x, row), in.luma(x + 2, row + 2));
    // Luma start 2 is chroma start 1, so the first chroma sample comes from (1, 1).
    EXPECT_EQ(out.chroma(out.second, 0, 0), in.chroma(in.second, 1, 1));
}

TEST(Yv12Resize, OddSizesStayInsideTheirBlocks)
{
    // 7 x 5 into 5 x 3 and back, each block exactly one picture long: constant planes stay constant
    // only when every plane is read and written where it lies.
    RastrumRect part{1, 1, 3, 3};
    for (auto [from, to] : {std::pair{std::pair{7u, 5u}, std::pair{5u, 3u}}, {{5u, 3u}, {7u, 5u}}, {{7u, 5u}, {2u, 2u}}}) {
        GuardedYv12 src(from.first, from.second, yv12Size(from.first, from.second));
        GuardedYv12 dst(to.first, to.second, yv12Size(to.first, to.second));
        // For 7 x 5 that is 35 luma and 6 samples per chroma plane; for 5 x 3 it is 15 and 2.
        const std::size_t lumaFrom = from.first * from.second, chromaFrom = (from.first / 2) * (from.second / 2);
        std::memset(src.buffer.data(), 50, lumaFrom);
        std::memset(src.buffer.data() + lumaFrom, 60, chromaFrom);
        std::memset(src.buffer.data() + lumaFrom + chromaFrom, 70, chromaFrom);
        // The 2 x 2 part fits inside both source sizes. The planes are constant, so the same
        // values are expected with and without it.
        for (RastrumRect* rect : {static_cast<RastrumRect*>(nullptr), &part}) {
            ASSERT_EQ(YV12ResizetoYV12Map(&dst.info, MapKindMemory, 0, nullptr, &src.info, MapKindMemory, 0, rect, 1), 1);
            const std::size_t luma = to.first * to.second, chroma = (to.first / 2) * (to.second / 2);
            // Runs over the whole block, so a plane boundary that is off by one sample shows as a
            // 50, 60 or 70 in the wrong place.
            for (std::size_t i = 0; i < dst.buffer.size(); ++i)
                ASSERT_EQ(dst.buffer[i], i < luma ? 50 : i < luma + chroma ? 60 : 70) << i;
        }
        // An area one row high has no chroma row: only luma is drawn inside the black frame.
        RastrumRect foot{0, 1, 2, 2};
        ASSERT_EQ(YV12ResizetoYV12Map(&dst.info, MapKindMemory, 0, &foot, &src.info, MapKindMemory, 0, nullptr, 1), 1);
        // The first sample of the bottom luma row; in the 5 x 3 picture it is byte 10, below the
        // drawn area.
        EXPECT_EQ(dst.buffer[to.first * (to.second - 1)], 16);
        // The last byte of the block belongs to the second chroma plane, which must hold the
        // frame's neutral value.
        EXPECT_EQ(dst.buffer[dst.buffer.size() - 1], 128);
    }
}

TEST(Yv12Resize, RefusesWhatItCannotRead)
{
    Dib src(8, 8, 12), dst(8, 8, 12);
    std::memset(dst.pixels(), 0x77, yv12Size(8, 8));
    // The first ends at column 10 of an 8-wide picture and the second has no width. Both are tried
    // as destination and as source.
    RastrumRect outside{4, 4, 10, 8}, empty{2, 2, 2, 6};
    for (RastrumRect* rect : {&outside, &empty}) {
        EXPECT_EQ(YV12ResizetoYV12Map(dst.block, MapKindHDib, 0, rect, src.block, MapKindHDib, 0, nullptr, 1), 0);
        EXPECT_EQ(YV12ResizetoYV12Map(dst.block, MapKindHDib, 0, nullptr, src.block, MapKindHDib, 0, rect, 1), 0);
    }
    EXPECT_EQ(dst.pixels()[0], 0x77);  // refused before the black frame
    Memory tooSmall(8, 8, 8, 0);      // 64 bytes for a 96-byte picture
    EXPECT_EQ(YV12ResizetoYV12Map(&tooSmall.info, MapKindMemory, 0, nullptr, src.block, MapKindHDib, 0, nullptr, 1), 0);
    EXPECT_EQ(YV12ResizetoYV12Map(dst.block, MapKindHDib, 0, nullptr, nullptr, MapKindHDib, 0, nullptr, 1), 0);
}

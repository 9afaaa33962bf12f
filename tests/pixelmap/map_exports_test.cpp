#include "pixelmap/rastrum.h"
#include "tests/pixelmap/test_maps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using testmaps::Dib;
using testmaps::Memory;

TEST(MapExports, FillWritesThePixelBytesOfEachFormat)
{
    Dib rgb24(5, 2, 24), rgb16(3, 2, 16), rgb32(3, 1, 32);
    ASSERT_EQ(FillColorToMap(rgb24.block, MapKindHDib, 0, nullptr, 0xEE332211), 1);
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(std::vector<int>(rgb24.storedRow(r) + 3 * x, rgb24.storedRow(r) + 3 * x + 3),
                      (std::vector<int>{0x11, 0x22, 0x33}));
    EXPECT_EQ(rgb24.storedRow(0)[15], 0);  // row padding untouched
    ASSERT_EQ(FillColorToMap(rgb16.block, MapKindHDib, 0, nullptr, 0xFFFF7C1F), 1);
    EXPECT_EQ(rgb16.storedRow(1)[4], 0x1F);
    EXPECT_EQ(rgb16.storedRow(1)[5], 0x7C);
    const RastrumRect one{1, 0, 2, 1};
    MapDib record;
    record.kind = MapKindHDib;
    record.object = rgb32.block;
    ASSERT_EQ(FillColorToMapDib(record, const_cast<RastrumRect*>(&one), 0x80604020), 1);
    EXPECT_EQ(std::vector<int>(rgb32.storedRow(0), rgb32.storedRow(0) + 12),
              (std::vector<int>{0, 0, 0, 0, 0x20, 0x40, 0x60, 0x80, 0, 0, 0, 0}));
    ASSERT_EQ(FillColorToMap(rgb24.block, MapKindHDib, 0, nullptr, 0), 1);
    EXPECT_EQ(rgb24.storedRow(1)[14], 0);
    RastrumRect empty{1, 0, 1, 1};
    EXPECT_EQ(FillColorToMap(rgb24.block, MapKindHDib, 0, &empty, 1), 0);
}

TEST(MapExports, ByteSwapAndOrientation)
{
    Dib dib(2, 3, 32);
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 8; ++i) dib.storedRow(r)[i] = std::uint8_t(0x10 * (i % 4 + 1) + r);
    ASSERT_EQ(BGRAtoARGBMap(dib.block, MapKindHDib, 0, nullptr), 1);
    EXPECT_EQ(std::vector<int>(dib.storedRow(0), dib.storedRow(0) + 4), (std::vector<int>{0x40, 0x30, 0x20, 0xFF}));

    // A bottom-up DIB drawn into a top-down buffer puts its top picture row first.
    Memory memory(2, 3, 8, PixelFormatRgb32);
    ASSERT_EQ(BGRAtoARGBMap(&memory.info, MapKindMemory, 0, nullptr, dib.block, MapKindHDib, 0, nullptr), 1);
    EXPECT_EQ(memory.bytes[1], 0x22);  // stored row 2 is the top row
    EXPECT_EQ(memory.bytes[17], 0x20);
    // DIB to DIB keeps the storage order.
    Dib copy(2, 3, 32);
    ASSERT_EQ(BGRAtoARGBMap(copy.block, MapKindHDib, 0, nullptr, dib.block, MapKindHDib, 0, nullptr), 1);
    EXPECT_EQ(copy.storedRow(0)[0], 0xFF);
    EXPECT_EQ(copy.storedRow(2)[2], dib.storedRow(2)[1]);

    Dib rgb24(2, 2, 24), rgb16(2, 2, 16);
    EXPECT_EQ(BGRAtoARGBMap(rgb24.block, MapKindHDib, 0, nullptr), 0);
    EXPECT_EQ(BGRAtoARGBMap(rgb16.block, MapKindHDib, 0, nullptr), 0);
    EXPECT_EQ(BGRAtoARGBMap(dib.block, MapKindHDib, 0, nullptr, rgb24.block, MapKindHDib, 0, nullptr), 0);
}

TEST(MapExports, Yv12RightAngleTurnsWithOddSizes)
{
    // 5 x 3: a Y plane of 15 bytes and chroma planes of 2 x 1.
    const int w = 5, h = 3;
    const std::size_t bytes = 40 + 15 + 2 + 2;
    win::HGLOBAL src = win::GlobalAlloc(0, bytes), dst = win::GlobalAlloc(0, bytes);
    auto* in = static_cast<std::uint8_t*>(win::GlobalLock(src)) + 40;
    for (int i = 0; i < 19; ++i) in[i] = std::uint8_t(i);
    win::GlobalUnlock(src);
    auto* out = static_cast<std::uint8_t*>(win::GlobalLock(dst)) + 40;
    win::GlobalUnlock(dst);

    ASSERT_EQ(RotateYV12Dib(dst, src, w, h, 90), win::S_OK);
    // Row c of the result is column c of the source read bottom-up.
    EXPECT_EQ(std::vector<int>(out, out + 6), (std::vector<int>{10, 5, 0, 11, 6, 1}));
    EXPECT_EQ(std::vector<int>(out + 15, out + 19), (std::vector<int>{15, 16, 17, 18}));
    ASSERT_EQ(RotateYV12Dib(dst, src, w, h, 270), win::S_OK);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{4, 9, 14}));
    ASSERT_EQ(RotateYV12Dib(dst, src, w, h, 180), win::S_OK);
    EXPECT_EQ(out[0], 14);
    EXPECT_EQ(out[15], 16);

    std::memset(out, 0x55, 19);
    EXPECT_EQ(RotateYV12Dib(dst, src, w, h, 45), win::S_OK);
    EXPECT_EQ(out[0], 0x55);
    EXPECT_EQ(RotateYV12Dib(nullptr, src, w, h, 90), win::E_FAIL);
    EXPECT_EQ(RotateYV12Dib(dst, src, w, h + 2, 90), win::E_FAIL);  // the blocks are too small
    win::GlobalFree(src);
    win::GlobalFree(dst);
}

TEST(MapExports, RgbAndPackedYuvToYv12)
{
    // A 4 x 2 RGB24 DIB: stored row 1 (the top picture row) white, stored row 0 black.
    Dib rgb(4, 2, 24);
    std::memset(rgb.storedRow(1), 0xFF, 12);
    Dib yv12(4, 2, 12);
    ASSERT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, nullptr, rgb.block, MapKindHDib, 0, nullptr, 0), 1);
    const std::uint8_t* planes = yv12.pixels();
    EXPECT_EQ(planes[0], 235);  // top row first
    EXPECT_EQ(planes[4], 16);

    // YUY2 is read in storage order; bit 0x10000 puts U right after the Y plane.
    Dib yuy2(4, 2, 16);
    const std::uint8_t pair[4] = {50, 60, 70, 80};  // Y0 U Y1 V
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 2; ++i) std::memcpy(yuy2.storedRow(r) + 4 * i, pair, 4);
    yuy2.storedRow(0)[0] = 99;
    ASSERT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, nullptr, yuy2.block, MapKindHDib, 0x10000, nullptr, 4), 1);
    EXPECT_EQ(planes[0], 99);
    EXPECT_EQ(planes[8], 60);  // U
    EXPECT_EQ(planes[10], 80);
    ASSERT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, nullptr, yuy2.block, MapKindHDib, 0, nullptr, 4), 1);
    EXPECT_EQ(planes[8], 80);  // V first in YV12 order

    Dib larger(6, 2, 12);
    EXPECT_EQ(NotYV12toYV12Map(larger.block, MapKindHDib, 0, nullptr, rgb.block, MapKindHDib, 0, nullptr, 0), 0);
    for (int layout : {2, 6, 1})  // unknown layouts, and RGB32 over 24-bit pixels
        EXPECT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, nullptr, rgb.block, MapKindHDib, 0, nullptr, layout), 0);
    // A buffer too small for the planes is refused.
    Memory small(4, 2, 4, 0);
    EXPECT_EQ(NotYV12toYV12Map(&small.info, MapKindMemory, 0, nullptr, rgb.block, MapKindHDib, 0, nullptr, 0), 0);
    Memory enough(4, 2, 6, 0);
    EXPECT_EQ(NotYV12toYV12Map(&enough.info, MapKindMemory, 0, nullptr, rgb.block, MapKindHDib, 0, nullptr, 0), 1);
}

// A destination rectangle is an area of the picture: each plane is written at that area's own
// rows and columns, nothing outside it.
TEST(MapExports, RgbToAnAreaOfAYv12Picture)
{
    constexpr int kWidth = 8, kHeight = 6;
    Dib white(4, 2, 24);
    std::memset(white.pixels(), 0xFF, white.pitch * 2);
    Dib yv12(kWidth, kHeight, 12);
    std::uint8_t* planes = yv12.pixels();
    const std::size_t lumaBytes = kWidth * kHeight, chromaBytes = (kWidth / 2) * (kHeight / 2);
    std::memset(planes, 7, lumaBytes + 2 * chromaBytes);
    RastrumRect area{2, 2, 6, 4};
    ASSERT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, &area, white.block, MapKindHDib, 0, nullptr,
                               MapLayoutRgb24), 1);

    std::vector<std::uint8_t> expected(lumaBytes + 2 * chromaBytes, 7);
    for (int r = 2; r < 4; ++r)
        for (int c = 2; c < 6; ++c) expected[r * kWidth + c] = 235;
    for (const std::size_t plane : {lumaBytes, lumaBytes + chromaBytes})
        for (int c = 1; c < 3; ++c) expected[plane + 1 * (kWidth / 2) + c] = 128;
    EXPECT_EQ(std::vector<std::uint8_t>(planes, planes + expected.size()), expected);

    RastrumRect outside{4, 2, 10, 4};
    EXPECT_EQ(NotYV12toYV12Map(yv12.block, MapKindHDib, 0, &outside, white.block, MapKindHDib, 0, nullptr,
                               MapLayoutRgb24), 0);
}

TEST(MapExports, ColourMixModes)
{
    struct Case {
        int mode;
        std::uint8_t weight;
        std::uint8_t expected;
    };
    std::uint8_t base[2][8], overlay[2][8];
    std::memset(base, 0, sizeof base);
    std::memset(overlay, 255, sizeof overlay);
    for (const Case& c : {Case{2, 0, 0}, Case{2, 255, 254}, Case{2, 128, 127}, Case{0, 0, 0}, Case{1, 0, 0x77},
                          Case{4, 0, 0x77}}) {
        std::uint8_t out[2][8];
        std::memset(out, 0x77, sizeof out);
        std::uint8_t weight = c.weight;
        ColorMixLineBuffer(out, 8, 4, base, 8, 4, overlay, 8, &weight, 0, 2, 2, c.mode);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[1][i], c.expected) << c.mode << " " << int(c.weight);
    }
    // Per-pixel weights with their own pitch; 4-byte inputs into packed 3-byte output.
    const std::uint8_t weights[2][3] = {{0, 255, 9}, {255, 0, 9}};
    std::uint8_t out[2][6];
    std::memset(out, 0x77, sizeof out);
    ColorMixLineBuffer(out, 6, 3, base, 8, 4, overlay, 8, const_cast<std::uint8_t*>(&weights[0][0]), 3, 2, 2, 3);
    EXPECT_EQ(std::vector<int>(out[0], out[0] + 6), (std::vector<int>{0, 0, 0, 254, 254, 254}));
    EXPECT_EQ(std::vector<int>(out[1], out[1] + 6), (std::vector<int>{254, 254, 254, 0, 0, 0}));
    // One pixel wide: nothing changes.
    std::memset(out, 0x77, sizeof out);
    std::uint8_t weight = 255;
    ColorMixLineBuffer(out, 6, 3, base, 8, 4, overlay, 8, &weight, 0, 1, 2, 2);
    EXPECT_EQ(out[0][0], 0x77);
}

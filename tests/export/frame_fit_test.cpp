#include "export/frame_fit.h"
#include "export/stretch_converter.h"
#include "pixelmap/rastrum.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace encodrix;

namespace {

TEST(FrameFitTest, FitsTheSourceShapeIntoTheOutput)
{
    struct Case {
        win::RECT dst, src;
        std::int64_t a, b;
        int c, d;
        win::RECT expected;
        int result;
    } cases[] = {
        // 4:3 pixels into a 720 x 480 output with no aspect values: pillarbox from column 40.
        {{0, 0, 720, 480}, {0, 0, 640, 480}, 0, 0, 720, 480, {40, 0, 680, 480}, 0},
        // The same size: unchanged, result 1.
        {{0, 0, 640, 480}, {0, 0, 640, 480}, 0, 0, 640, 480, {0, 0, 640, 480}, 1},
        // A 16:9 display aspect into a 4:3 output: letterbox.
        {{0, 0, 640, 480}, {0, 0, 720, 576}, 16, 9, 4, 3, {0, 60, 640, 420}, 0},
        // The output's own aspect makes its pixels non-square: 4:3 source in a 720 x 576 4:3 frame.
        {{0, 0, 720, 576}, {0, 0, 640, 480}, 4, 3, 4, 3, {0, 0, 720, 576}, 0},
    };
    for (const Case& c : cases) {
        win::RECT dst = c.dst;
        EXPECT_EQ(FitRect(false, &dst, &c.src, c.a, c.b, c.c, c.d), c.result);
        EXPECT_EQ(dst, c.expected) << dst.left << "," << dst.top << "," << dst.right << "," << dst.bottom;
    }
}

TEST(StretchConverterTest, ColumnMapEndsOnTheLastTwoSourceColumns)
{
    StretchConverter converter;
    for (auto mode : {StretchConverter::ModeWider, StretchConverter::ModeNarrower}) {
        converter.SetMode(mode);
        converter.BuildColumnMap(100, 160);
        const auto& cols = converter.Columns();
        const auto& fracs = converter.Fractions();
        ASSERT_EQ(cols.size(), 160u);
        EXPECT_EQ(cols.front(), 0);
        EXPECT_EQ(fracs.front(), 0);
        EXPECT_EQ(cols[80], 50);  // the centre maps to the source's centre
        for (std::size_t i = 1; i < cols.size(); ++i) ASSERT_GE(cols[i] * 256 + fracs[i], cols[i - 1] * 256 + fracs[i - 1]);
        EXPECT_LE(cols.back(), 98);
        EXPECT_EQ(converter.ChromaColumns().size(), 80u);
    }
    converter.BuildColumnMap(10, 40);
    // At the right end the position reaches the last column: weight 256 on it.
    EXPECT_EQ(converter.Columns().back() + 1, 9);
}

TEST(StretchConverterTest, IntermediateOnlyWhenShapesDiffer)
{
    MapDib source{};
    source.kind = MapKindHDib;
    source.layout = MapLayoutYV12;
    source.width = 64;
    source.height = 48;
    source.ownsObject = 1;
    source.object = CreateDIB(64, 48, 12);
    auto* bytes = static_cast<std::uint8_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(source.object)));
    for (int i = 0; i < 64 * 48; ++i) bytes[40 + i] = std::uint8_t(i % 64 * 4);
    std::memset(bytes + 40 + 64 * 48, 128, 2 * 32 * 24);
    win::GlobalUnlock(static_cast<win::HGLOBAL>(source.object));

    StretchConverter converter;
    EXPECT_EQ(converter.Stretch(source, {0, 0, 64, 48}, {0, 0, 320, 240}), nullptr);
    MapDib* wide = converter.Stretch(source, {0, 0, 64, 48}, {0, 0, 160, 90});
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(converter.CurrentMode(), StretchConverter::ModeNarrower);
    EXPECT_EQ(wide->width, 160u * 48 / 90);
    EXPECT_EQ(wide->height, 48u);
    auto* out = static_cast<std::uint8_t*>(win::GlobalLock(static_cast<win::HGLOBAL>(wide->object)));
    const int w = int(wide->width);
    EXPECT_EQ(out[40], 0);                 // left edge: source column 0
    EXPECT_EQ(out[40 + w - 1], 63 * 4);    // right edge: the last source column, weight 256
    EXPECT_EQ(out[40 + w * 48], 128);      // chroma copied
    win::GlobalUnlock(static_cast<win::HGLOBAL>(wide->object));
    ClearMapDibData(&source);
}

}  // namespace

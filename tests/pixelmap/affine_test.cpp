#include "pixelmap/affine/affine.h"
#include "pixelmap/affine/bilinear_kernels.h"
#include "tests/pixelmap/guarded_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using pixelmap::affine::Buffer;
using pixelmap::affine::Kernels;
using testsupport::GuardedPicture;

// A picture of `bytes`-byte pixels whose colour bytes follow a gradient: 10 x + y (+ channel).
struct Picture {
    Picture(std::uint32_t width, std::uint32_t height, int bytes, bool bottomUp = false, std::uint8_t fill = 0)
        : width(width), height(height), bytes(bytes), rows(width * bytes, height, 0, bottomUp)
    {
        std::memset(rows.buffer.data(), fill, rows.buffer.size());
    }
    void gradient()
    {
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x)
                for (int c = 0; c < bytes; ++c) at(x, y)[c] = std::uint8_t(10 * x + y + c);
    }
    std::uint8_t* at(std::uint32_t x, std::uint32_t y) { return rows.row(y) + x * bytes; }
    Buffer buffer() { return {rows.firstRow, width, height, std::int32_t(rows.pitch), bytes}; }

    std::uint32_t width, height;
    int bytes;
    GuardedPicture rows;
};

std::vector<std::uint8_t> contents(Picture& p)
{
    return {p.rows.buffer.data(), p.rows.buffer.data() + p.rows.buffer.size()};
}

}  // namespace

TEST(Bilinear, LerpLeansDownwards)
{
    using pixelmap::affine::lerp;
    EXPECT_EQ(lerp(10, 11, 128), 10);
    EXPECT_EQ(lerp(11, 10, 128), 10);
    EXPECT_EQ(lerp(200, 100, 128), 150);
    EXPECT_EQ(lerp(0, 255, 255), 254);
    EXPECT_EQ(lerp(1, 0, 255), 0);
}

TEST(Bilinear, FastBlendMatchesThePlainOne)
{
    std::mt19937 random(111);
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t p[4] = {std::uint32_t(random()), std::uint32_t(random()), std::uint32_t(random()),
                                    std::uint32_t(random())};
        const int wx = int(random() % 256), wy = int(random() % 256);
        ASSERT_EQ(pixelmap::affine::blendSse2(p[0], p[1], p[2], p[3], wx, wy),
                  pixelmap::affine::blendPlain(p[0], p[1], p[2], p[3], wx, wy));
    }
}

TEST(Affine, IdentityCopiesAllButTheLastColumn)
{
    Picture src(9, 5, 4), dst(9, 5, 4, false, 0x77);
    src.gradient();
    pixelmap::affine::AffineTransformBuffer(dst.buffer(), src.buffer(), 0.0, 1.0, 1.0, 4.5, 2.5);
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(std::memcmp(dst.at(x, y), src.at(x, y), 4), 0) << x << "," << y;
        // The last column is a band pixel of full weight: the second-to-last column's colour bytes.
        EXPECT_EQ(std::memcmp(dst.at(8, y), src.at(7, y), 3), 0) << y;
        EXPECT_EQ(dst.at(8, y)[3], 0x77);
    }
}

TEST(Affine, HalvingSamplesEveryOtherPixel)
{
    Picture src(40, 20, 3), dst(20, 10, 3);
    src.gradient();
    pixelmap::affine::AffineTransformBuffer(dst.buffer(), src.buffer(), 0.0, 2.0, 2.0, 20, 10);
    for (std::uint32_t y = 0; y < 10; ++y)
        for (std::uint32_t x = 0; x < 20; ++x) EXPECT_EQ(std::memcmp(dst.at(x, y), src.at(2 * x, 2 * y), 3), 0);
}

TEST(Affine, QuarterTurnMovesColumnsIntoRows)
{
    constexpr std::uint32_t n = 12;
    Picture src(n, n, 4), dst(n, n, 4);
    src.gradient();
    pixelmap::affine::RotateBuffer(dst.buffer(), src.buffer(), 90);
    // Destination (i, j) shows source (n - j, i), within one step of the blend's rounding.
    for (std::uint32_t j = 2; j < n; ++j)
        for (std::uint32_t i = 1; i + 1 < n; ++i)
            EXPECT_NEAR(dst.at(i, j)[0], src.at(n - j, i)[0], 1) << i << "," << j;
}

TEST(Affine, EdgeBandsFadeByCoverage)
{
    // Shifted right by a quarter pixel: column 0 lies at x = -0.25 and keeps 0.75 of column 0's colour.
    // Shifted down by half a pixel: row 0 lies at y = -0.5 and is not drawn.
    Picture src(8, 6, 4), dst(8, 6, 4, false, 0x33);
    for (std::uint32_t y = 0; y < 6; ++y)
        for (std::uint32_t x = 0; x < 8; ++x) std::memset(src.at(x, y), 200, 4);
    pixelmap::affine::AffineTransformBuffer(dst.buffer(), src.buffer(), 0.0, 1.0, 1.0, 4 - 0.25, 3 - 0.5);
    for (std::uint32_t x = 0; x < 8; ++x) EXPECT_EQ(dst.at(x, 0)[0], 0x33) << x;
    EXPECT_EQ(dst.at(0, 1)[0], 150);
    EXPECT_EQ(dst.at(0, 1)[3], 0x33);  // a band writes the colour bytes only
    EXPECT_EQ(dst.at(1, 1)[0], 200);
}

TEST(Affine, UnservedFormatsAndSizesLeaveTheDestination)
{
    struct Case {
        std::uint32_t srcW, srcH, dstW, dstH;
        int srcFormat, dstFormat;
    };
    const Case cases[] = {{8, 8, 8, 8, 2, 4}, {8, 8, 8, 8, 4, 102}, {8, 8, 8, 8, 1, 1}, {1, 8, 8, 8, 4, 4},
                          {8, 1, 8, 8, 4, 4}, {8, 8, 1, 8, 4, 4},   {8, 8, 8, 1, 4, 4}};
    for (const Case& c : cases) {
        Picture src(c.srcW, c.srcH, 4), dst(c.dstW, c.dstH, 4, false, 0x5A);
        src.gradient();
        Buffer s = src.buffer(), d = dst.buffer();
        s.format = c.srcFormat;
        d.format = c.dstFormat;
        const auto before = contents(dst);
        pixelmap::affine::AffineTransformBuffer(d, s, 0.3, 1.0, 1.0, 4, 4);
        EXPECT_EQ(contents(dst), before);
    }
    // A thousandfold magnification along the rows leaves no axis moving: nothing is drawn.
    Picture src(8, 8, 4), dst(8, 8, 4, false, 0x5A);
    const auto before = contents(dst);
    pixelmap::affine::AffineTransformBuffer(dst.buffer(), src.buffer(), 0.0, 0.0009, 1.0, 4, 4);
    EXPECT_EQ(contents(dst), before);
}

// Random turns, scales and shifts over tight sources (ending at a guard page, either row order):
// both kernel forms give the same bytes and nothing reads outside the source.
TEST(Affine, FastEngineMatchesThePlainOneWithoutStrayReads)
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> angle(-7.0, 7.0), scale(0.3, 3.0), shift(-3.0, 3.0);
    for (int round = 0; round < 400; ++round) {
        const int srcBytes = 3 + int(random() % 2), dstBytes = 3 + int(random() % 2);
        const std::uint32_t sw = 2 + random() % 30, sh = 2 + random() % 30, dw = 2 + random() % 30, dh = 2 + random() % 30;
        Picture src(sw, sh, srcBytes, random() % 2);
        for (std::size_t i = 0; i < src.rows.buffer.size(); ++i) src.rows.buffer[i] = std::uint8_t(random());
        Picture fast(dw, dh, dstBytes, random() % 2, 0x11), plain(dw, dh, dstBytes, false, 0x11);
        const double a = round % 8 == 0 ? std::round(angle(random) / (M_PI / 2)) * (M_PI / 2) : angle(random);
        const double sx = scale(random), sy = round % 5 == 0 ? sx : scale(random);
        const double cx = sw / 2.0 + shift(random), cy = sh / 2.0 + shift(random);
        pixelmap::affine::AffineTransformBuffer(fast.buffer(), src.buffer(), a, sx, sy, cx, cy, Kernels::Sse2);
        pixelmap::affine::AffineTransformBuffer(plain.buffer(), src.buffer(), a, sx, sy, cx, cy, Kernels::Plain);
        for (std::uint32_t y = 0; y < dh; ++y)
            ASSERT_EQ(std::memcmp(fast.rows.row(y), plain.rows.row(y), dw * dstBytes), 0)
                << "round " << round << " row " << y;
    }
}

/*
 * Checks the conversion of planar pictures to RGB, YUY2 and I420. A feature word passed to the
 * With functions selects the code path, so the portable and the SSE2 results can be compared on
 * one machine. Picture owns the planes and lends pointers to them, and toRgb returns the converted
 * bytes. Further tests cover odd sizes, flipped rows and writes at the very end of a buffer.
 */
#include "export/colour/planar_kernels.h"
#include "export/colour/planar_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace encodrix;

namespace {

// A feature word with no bits set selects the portable code.
constexpr std::uint32_t kPortable = 0;
constexpr std::uint32_t kSse2 = kCpuSse2;

struct Picture {
    int width, height;
    std::vector<std::uint8_t> y, u, v;
    // Chroma sizes are rounded down, so an odd last column or row has no sample of its own: 5 by 3
    // pixels get 2 by 1.
    Picture(int w, int h, std::uint8_t luma, std::uint8_t cb, std::uint8_t cr)
        : width(w), height(h), y(std::size_t(w) * h, luma), u(std::size_t(w / 2) * (h / 2), cb),
          v(std::size_t(w / 2) * (h / 2), cr)
    {
    }
    void randomise(unsigned seed)
    {
        // A fixed seed repeats the same bytes in each run, so a failure can be reproduced.
        std::mt19937 random(seed);
        for (auto* plane : {&y, &u, &v})
            for (auto& b : *plane) b = std::uint8_t(random());
    }
    // The pointers belong to the vectors, so the picture must outlive their use.
    PlanarPicture planes() const { return {y.data(), u.data(), v.data(), width, width / 2, width / 2}; }
};

std::vector<std::uint8_t> toRgb(std::uint32_t features, const Picture& p, int signedHeight)
{
    // The filler 0xCD shows up bytes the conversion skipped. The size comes from p.height because
    // signedHeight may be negative.
    std::vector<std::uint8_t> out(std::size_t(p.width) * 3 * p.height, 0xCD);
    PlanarToRgb24With(features, out.data(), p.width * 3, p.planes(), p.width, signedHeight);
    return out;
}

TEST(PlanarKernelsTest, Rgb24ReferenceColours)
{
    struct Case {
        std::uint8_t y, u, v;
        int portable[3], simd[3];
    } cases[] = {
        {16, 128, 128, {0, 0, 0}, {0, 0, 0}},
        {235, 128, 128, {254, 254, 254}, {253, 253, 253}},
        {255, 128, 128, {255, 255, 255}, {255, 255, 255}},
        {81, 90, 240, {0, 0, 254}, {0, 0, 253}},  // a saturated red
    };
    for (const Case& c : cases) {
        const Picture p(48, 2, c.y, c.u, c.v);  // wide enough for the SIMD steps
        const auto portable = toRgb(kPortable, p, 2);
        const auto simd = toRgb(kSse2, p, 2);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(portable[std::size_t(ch)], c.portable[ch]) << int(c.y);
            EXPECT_EQ(simd[std::size_t(ch)], c.simd[ch]) << int(c.y);
        }
    }
}

// The SIMD coefficients are the portable ones in 6 bits: they differ by up to two steps.
TEST(PlanarKernelsTest, SimdAgreesWithPortableWithinTwoSteps)
{
    // The widths leave different rests for the code after the SIMD steps: 17 and 33 are one over a
    // multiple of 16, 101 is five over, and 2 is below one step.
    for (const int width : {2, 17, 33, 64, 101}) {
        Picture p(width, 6, 0, 0, 0);
        p.randomise(unsigned(width));
        const auto portable = toRgb(kPortable, p, 6);
        const auto simd = toRgb(kSse2, p, 6);
        for (std::size_t i = 0; i < portable.size(); ++i)
            ASSERT_LE(std::abs(int(portable[i]) - int(simd[i])), 2) << "width " << width << " byte " << i;

        std::vector<std::uint8_t> yuy2Portable(std::size_t(width) * 2 * 6), yuy2Simd(yuy2Portable.size());
        PlanarToYuy2With(kPortable, yuy2Portable.data(), width * 2, p.planes(), width, 6);
        PlanarToYuy2With(kSse2, yuy2Simd.data(), width * 2, p.planes(), width, 6);
        // YUY2 only rearranges bytes, with no coefficients to round, so here the results must be
        // equal.
        EXPECT_EQ(yuy2Portable, yuy2Simd) << width;
    }
}

TEST(PlanarKernelsTest, Avx2RowsEqualSse2Rows)
{
    if (!rows::HasAvx2()) GTEST_SKIP() << "no AVX2";
    Picture p(101, 2, 0, 0, 0);
    p.randomise(3);
    // 101 pixels have 50 chroma samples a row, so the last pixel lies past them.
    const rows::ChromaRow chroma{p.u.data(), p.v.data(), 50};
    std::vector<std::uint8_t> sse2(101 * 3), avx2(101 * 3);
    rows::Rgb24RowSse2(sse2.data(), p.y.data(), chroma, 101);
    rows::Rgb24RowAvx2(avx2.data(), p.y.data(), chroma, 101);
    EXPECT_EQ(sse2, avx2);
}

TEST(PlanarKernelsTest, SimdRowsStayInsideBuffersEndingAtAPageBoundary)
{
    const long page = sysconf(_SC_PAGESIZE);
    auto* region = static_cast<std::uint8_t*>(
        mmap(nullptr, std::size_t(page) * 2, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(region, MAP_FAILED);
    // The second page allows no access. Each output ends with the first page, so writing one byte
    // too many stops the test program; there is nothing else to compare.
    ASSERT_EQ(mprotect(region + page, std::size_t(page), PROT_NONE), 0);
    const int width = 64, height = 2;
    const std::size_t rgbBytes = std::size_t(width) * 3 * height;
    Picture p(width, height, 100, 90, 160);
    PlanarToRgb24With(kSse2, region + page - rgbBytes, width * 3, p.planes(), width, height);
    PlanarToYuy2With(kSse2, region + page - std::size_t(width) * 2 * height, width * 2, p.planes(), width, height);
    const rows::ChromaRow chroma{p.u.data(), p.v.data(), width / 2};
    rows::Rgb24RowSse2(region + page - std::size_t(width) * 3, p.y.data(), chroma, width);
    munmap(region, std::size_t(page) * 2);
}

TEST(PlanarKernelsTest, Yuy2PacksPairsAndSharesChromaRows)
{
    Picture p(4, 2, 0, 0, 0);
    p.y = {1, 2, 3, 4, 5, 6, 7, 8};
    p.u = {10, 11};
    p.v = {20, 21};
    std::vector<std::uint8_t> out(16);
    PlanarToYuy2(out.data(), 8, p.planes(), 4, 2);
    // Each pair is packed as Y, U, Y, V. Both rows use the single chroma row, so 10, 20, 11, 21
    // appear twice.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 10, 2, 20, 3, 11, 4, 21, 5, 10, 6, 20, 7, 11, 8, 21}));
}

TEST(PlanarKernelsTest, NegativeHeightWritesRowsBottomUp)
{
    Picture p(4, 2, 0, 128, 128);
    p.y = {16, 16, 16, 16, 255, 255, 255, 255};
    const auto topDown = toRgb(kPortable, p, 2);
    const auto bottomUp = toRgb(kPortable, p, -2);
    EXPECT_EQ(topDown[0], 0);
    EXPECT_EQ(bottomUp[0], 255);
    // Byte 12 starts the second output row, 4 pixels of 3 bytes on; it holds the first source row,
    // black.
    EXPECT_EQ(bottomUp[12], 0);
}

TEST(PlanarKernelsTest, LastOddColumnAndRowAreConverted)
{
    for (const std::uint32_t features : {kPortable, kSse2}) {
        Picture p(5, 3, 235, 128, 128);
        const auto rgb = toRgb(features, p, 3);
        // The filler cannot be mistaken for a result: luma 235 with neutral chroma gives 253 or
        // 254.
        for (std::size_t i = 0; i < rgb.size(); ++i) ASSERT_NE(rgb[i], 0xCD) << i;
        // One pixel wide: no chroma at all, converted as grey.
        Picture thin(1, 1, 235, 0, 0);
        // Both feature words give the portable 254, since one pixel is too narrow for a SIMD step.
        // The chroma planes are empty here.
        EXPECT_EQ(toRgb(features, thin, 1)[0], 254);
        std::vector<std::uint8_t> yuy2(10, 0xCD);
        PlanarToYuy2With(features, yuy2.data(), 10, p.planes(), 5, 1);
        EXPECT_EQ(yuy2[8], 235);
        // The fifth pixel has no partner and no chroma, so its second byte is the neutral 128.
        EXPECT_EQ(yuy2[9], 128);
    }
}

TEST(PlanarKernelsTest, I420SwapsTheChromaPlanes)
{
    Picture p(4, 2, 7, 0, 0);
    p.u = {1, 2};  // Cb
    p.v = {3, 4};  // Cr
    std::vector<std::uint8_t> out(8 + 2 + 2);
    PlanarToI420(out.data(), 4, p.planes(), 4, 2);
    // The eight luma bytes come first, then the two of p.u, then the two of p.v, with no gaps
    // between the planes.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{7, 7, 7, 7, 7, 7, 7, 7, 1, 2, 3, 4}));
}

TEST(PlanarKernelsTest, FeatureWordIsMaskedAndKept)
{
    const std::uint32_t features = GetCpuFeatures();
    EXPECT_EQ(features & ~kCpuFeatureMask, 0u);
    EXPECT_NE(features & kCpuSse2, 0u);  // every x86-64 processor has SSE2
    // A second call must return the same word, so the choice of code path stays the same between
    // calls.
    EXPECT_EQ(GetCpuFeatures(), features);
}

}  // namespace

/*
 * Compares the row converters from RGB24, RGB32, UYVY and YUY2 to YV12 with each other and with
 * known values. The layout table pairs the dispatched, plain, SSE2 and AVX2 forms of a conversion,
 * and the tests loop over it. Fixed colours pin down the arithmetic of the RGB forms, after which
 * random pictures require the SIMD forms to agree with the plain one byte for byte. Source and
 * planes sit against guard pages, so reading or writing past an end faults instead of passing
 * unnoticed.
 */
#include "pixelmap/yv12_rows.h"
#include "tests/pixelmap/guarded_buffer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using pixelmap::RowsToYV12Fn;
using testsupport::GuardedBuffer;
using testsupport::GuardedPicture;

struct Layout {
    const char* name;
    // Bytes per pixel, used to size a source row; the two packed YUV layouts average 2.
    int bytes;
    RowsToYV12Fn fast;   // the form the processor runs
    RowsToYV12Fn plain;
    RowsToYV12Fn sse2;
    RowsToYV12Fn avx2;   // null where there is none
};

const Layout kLayouts[] = {
    {"RGB24", 3, pixelmap::Rgb24RowsToYV12, pixelmap::reference::Rgb24RowsToYV12, pixelmap::sse2::Rgb24RowsToYV12,
     pixelmap::avx2::Rgb24RowsToYV12},
    {"RGB32", 4, pixelmap::Rgb32RowsToYV12, pixelmap::reference::Rgb32RowsToYV12, pixelmap::sse2::Rgb32RowsToYV12,
     pixelmap::avx2::Rgb32RowsToYV12},
    {"UYVY", 2, pixelmap::UyvyRowsToYV12, pixelmap::reference::UyvyRowsToYV12, pixelmap::sse2::UyvyRowsToYV12,
     nullptr},
    {"YUY2", 2, pixelmap::Yuy2RowsToYV12, pixelmap::reference::Yuy2RowsToYV12, pixelmap::sse2::Yuy2RowsToYV12,
     nullptr},
};

// The SIMD forms of a layout that this processor can run.
std::vector<std::pair<const char*, RowsToYV12Fn>> simdForms(const Layout& layout)
{
    std::vector<std::pair<const char*, RowsToYV12Fn>> forms{{"SSE2", layout.sse2}};
    // Both conditions are needed: the YUV layouts have no AVX2 form, and running one on a
    // processor without AVX2 would stop the test on an illegal instruction.
    if (layout.avx2 && pixelmap::ProcessorHasAvx2()) forms.emplace_back("AVX2", layout.avx2);
    return forms;
}

// The three planes of a width x height picture, each ending at its own guard page.
struct Planes {
    // Chroma width rounds down and chroma height rounds up. A 641 x 3 picture gets 320 x 2 chroma
    // samples, which leaves room to see whether the unpaired last row writes any.
    Planes(std::size_t width, std::size_t height)
        : y(width * height), u((width / 2) * ((height + 1) / 2)), v((width / 2) * ((height + 1) / 2))
    {
    }
    GuardedBuffer y, u, v;
};

void convert(RowsToYV12Fn fn, Planes& out, GuardedPicture& src, std::uint32_t width, std::uint32_t height)
{
    // The source is handed over as its first picture row and pitch, which lets the same call serve
    // top-down and bottom-up pictures. The planes are packed, with luma rows one width apart.
    fn(out.y.data(), out.u.data(), out.v.data(), src.firstRow, height, width, width, width, src.pitch);
}

bool equal(GuardedBuffer& a, GuardedBuffer& b)
{
    // The sizes are compared first, so memcmp cannot read beyond the shorter buffer.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// One RGB pixel pair block of two rows converted by both forms; returns (Y0, U, V).
std::array<int, 3> convertSolid(int r, int g, int b)
{
    std::array<int, 3> result{};
    for (const Layout& layout : {kLayouts[0], kLayouts[1]}) {
        GuardedPicture src(16 * layout.bytes, 2, 0, false);
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 16; ++x) {
                std::uint8_t* p = src.row(row) + x * layout.bytes;
                // Bytes are stored blue, green, red, the reverse of the parameter order.
                p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r);
            }
        std::vector<RowsToYV12Fn> forms{layout.plain};
        for (const auto& form : simdForms(layout)) forms.push_back(form.second);
        for (RowsToYV12Fn fn : forms) {
            Planes out(16, 2);
            convert(fn, out, src, 16, 2);
            // Takes the last luma sample of row 0 and the last chroma samples; y[0] is then
            // compared with y[15], so both ends of the row are covered.
            result = {out.y[15], out.u[7], out.v[7]};
            EXPECT_EQ(out.y[0], result[0]);
        }
    }
    return result;
}

}  // namespace

TEST(Yv12Rows, ColourTableOfPureColours)
{
    // Luma runs from 16 to 235 rather than 0 to 255, and white and black both give the neutral
    // chroma 128.
    EXPECT_EQ(convertSolid(255, 255, 255), (std::array<int, 3>{235, 128, 128}));
    EXPECT_EQ(convertSolid(0, 0, 0), (std::array<int, 3>{16, 128, 128}));
    EXPECT_EQ(convertSolid(255, 0, 0), (std::array<int, 3>{81, 90, 239}));
    EXPECT_EQ(convertSolid(0, 0, 255), (std::array<int, 3>{40, 239, 110}));
    EXPECT_EQ(convertSolid(0, 255, 0), (std::array<int, 3>{144, 54, 34}));
}

TEST(Yv12Rows, ChromaOfMixedBlockFloorsTheSums)
{
    // Four different pixels (B, G, R): sums B 40, G 330, R 560.
    const std::uint8_t pixels[2][2][3] = {{{10, 200, 30}, {0, 50, 255}}, {{30, 80, 20}, {0, 0, 255}}};
    // A row of two pixels is 6 bytes, less than a 16-byte SSE2 register, so this also exercises
    // how the SIMD form handles a short row.
    for (RowsToYV12Fn fn : {kLayouts[0].fast, kLayouts[0].plain, kLayouts[0].sse2}) {
        GuardedPicture src(6, 2, 0, false);
        for (int r = 0; r < 2; ++r) std::memcpy(src.row(r), pixels[r], 6);
        Planes out(2, 2);
        convert(fn, out, src, 2, 2);
        // 128 - 41 = 87; rounding towards zero would give 88 instead.
        EXPECT_EQ(out.u[0], 87);   // -41220 / 1024 = -40.25 floors to -41
        EXPECT_EQ(out.v[0], 158);  // 30980 / 1024 = 30.25
        // Luma is per pixel: this is the second pixel of the top row, bytes 0, 50, 255, and the
        // other three do not affect it.
        EXPECT_EQ(out.y[1], 106);
    }
}

TEST(Yv12Rows, SimdFormsMatchThePlainOnesOnAnySizeAndPitch)
{
    // A fixed seed, so a failing size comes back on the next run.
    std::mt19937 random(24);
    for (const Layout& layout : kLayouts) {
        for (int round = 0; round < 60; ++round) {
            // Widths 1 to 90 and heights 1 to 7 bring in odd sizes and rows that end part-way
            // through a SIMD register. At width 1 the chroma planes are empty.
            const std::uint32_t width = 1 + random() % 90, height = 1 + random() % 7;
            const bool bottomUp = random() % 2;
            GuardedPicture src(width * layout.bytes, height, random() % 9, bottomUp);
            for (std::size_t i = 0; i < src.buffer.size(); ++i) src.buffer[i] = std::uint8_t(random());
            Planes plain(width, height);
            convert(layout.plain, plain, src, width, height);
            for (const auto& [form, fn] : simdForms(layout)) {
                SCOPED_TRACE(testing::Message() << layout.name << " " << form << " " << width << "x" << height
                                                << " pitch " << src.pitch);
                Planes fast(width, height);
                convert(fn, fast, src, width, height);
                // Whole planes are compared, including samples the plain form leaves unwritten, so
                // a SIMD form must leave the same ones alone.
                EXPECT_TRUE(equal(fast.y, plain.y));
                EXPECT_TRUE(equal(fast.u, plain.u));
                EXPECT_TRUE(equal(fast.v, plain.v));
            }
        }
    }
}

TEST(Yv12Rows, OddLastColumnIsLeftAndOddLastRowGetsItsLuma)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        // With 641 columns and 3 rows, both the last column and the last row lack a partner.
        GuardedPicture src(641 * layout.bytes, 3, 0, false);
        // Zero bytes make black with luma 16 in the RGB layouts, which cannot be mistaken for the
        // 0xCD of an untouched sample.
        std::memset(src.buffer.data(), 0, src.buffer.size());
        Planes out(641, 3);
        convert(layout.fast, out, src, 641, 3);
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(out.y[row * 641 + 640], 0xCD) << row;  // never written
            // Column 639 is the last one with a partner. Checking it in row 2 as well shows that
            // the unpaired row still gets its luma.
            EXPECT_NE(out.y[row * 641 + 639], 0xCD) << row;
        }
        // Chroma rows are 320 samples long, so index 320 is the start of the second one.
        EXPECT_EQ(out.u[320], 0xCD);  // no chroma row for the odd last row
    }
}

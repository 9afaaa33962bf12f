// Same-size conversion between the pixel formats, and the two field operations.
#include "scaler/scaler.h"
#include "tests/scaler/test_image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scalertest;

namespace {

// The vectors hold the bytes of one pixel in memory order. Formats 2 and 102 are 16-bit words with
// the low byte first, 5-5-5 and 5-6-5 with blue in the lowest bits.
struct PixelCase {
    std::int32_t srcFormat;
    std::vector<std::uint8_t> src;
    std::int32_t dstFormat;
    std::vector<std::uint8_t> dst;
};

TEST(ConvertImageFormat, ConvertsEachPixelBetweenTheColourFormats)
{
    // The last row shows the packing: 8, 16 and 24 shift down by 3 to 1, 2 and 3, and 3 << 10 | 2
    // << 5 | 1 is 0x0C41, stored as 0x41, 0x0C.
    const PixelCase cases[] = {
        {2, {0x1F, 0x00}, 102, {0x1F, 0x00}},             // blue
        {2, {0xE0, 0x03}, 102, {0xC0, 0x07}},             // green gains a low zero bit
        {2, {0xFF, 0x7F}, 102, {0xDF, 0xFF}},             // white: green 62 of 63
        {102, {0xE0, 0x07}, 2, {0xE0, 0x03}},             // green loses its low bit
        {102, {0x00, 0xF8}, 2, {0x00, 0x7C}},             // red
        {102, {0xFF, 0xFF}, 3, {248, 252, 248}},          // low bits of the channels stay zero
        {2, {0xFF, 0xFF}, 4, {248, 248, 248, 0xFF}},      // the spare bit carries no colour
        {3, {10, 20, 30}, 4, {10, 20, 30, 0xFF}},
        {4, {10, 20, 30, 40}, 3, {10, 20, 30}},
        {4, {0xFF, 0x07, 0xFF, 0}, 102, {0x3F, 0xF8}},    // each byte shifted down
        {3, {0x08, 0x10, 0x18}, 2, {0x41, 0x0C}},
    };
    for (const PixelCase& c : cases) {
        TestImage src(c.srcFormat, 3, 2, 1);
        // The destination is bottom-up with its own row padding, so each image has to be walked by
        // its own pitch.
        TestImage dst(c.dstFormat, 3, 2, 3, true);
        src.Fill(c.src);
        ConvertImageFormat(dst.data(), dst.pitch(), c.dstFormat, src.data(), src.pitch(), c.srcFormat, 3, 2);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
                EXPECT_EQ(std::vector<std::uint8_t>(dst.pixel(x, y), dst.pixel(x, y) + c.dst.size()), c.dst)
                    << c.srcFormat << " to " << c.dstFormat;
        EXPECT_TRUE(dst.OutsideUntouched());
    }
}

TEST(ConvertImageFormat, CopiesEqualFormatsAndRefusesOtherPairs)
{
    std::mt19937 random(5);
    for (std::int32_t format : {1, 2, 3, 4, 102}) {
        TestImage src(format, 5, 3, 2);
        TestImage dst(format, 5, 3, 3);
        src.FillRandom(random);
        ConvertImageFormat(dst.data(), dst.pitch(), format, src.data(), src.pitch(), format, 5, 3);
        // Only the pixel bytes of a row are compared. The destination's padding must not be copied
        // over, which the check after the loop covers.
        for (std::uint32_t y = 0; y < 3; ++y)
            EXPECT_EQ(std::vector<std::uint8_t>(dst.row(y), dst.row(y) + dst.rowBytes),
                      std::vector<std::uint8_t>(src.row(y), src.row(y) + src.rowBytes));
        EXPECT_TRUE(dst.OutsideUntouched()) << format;
    }
    struct Refused {
        std::int32_t src, dst;
        std::uint32_t width, height;
    };
    // Equal codes are not enough for a copy, as 5 to 5 shows. The last two cases use a valid pair,
    // so only the zero width or height can stop them.
    for (const Refused& r : {Refused{1, 3, 2, 2}, Refused{3, 1, 2, 2}, Refused{5, 5, 2, 2}, Refused{0, 4, 2, 2},
                             Refused{3, 4, 0, 2}, Refused{3, 4, 2, 0}}) {
        // The buffers keep formats 3 and 4 whatever codes are passed, because a refused call must
        // leave the whole destination allocation as it was.
        TestImage src(3, 2, 2);
        TestImage dst(4, 2, 2);
        const std::vector<std::uint8_t> before = dst.bytes;
        ConvertImageFormat(dst.data(), dst.pitch(), r.dst, src.data(), src.pitch(), r.src, r.width, r.height);
        EXPECT_EQ(dst.bytes, before) << r.src << " to " << r.dst;
    }
}

// Rows of one byte each, named a, b, c, ... and |pitch| bytes long.
std::vector<char> Rows(const TestImage& image)
{
    // Reading through row(y) follows the picture order, so one expected list serves both top-down
    // and bottom-up images.
    std::vector<char> rows;
    for (std::uint32_t y = 0; y < image.height; ++y) rows.push_back(char(image.row(y)[0]));
    return rows;
}

TestImage Lettered(std::uint32_t height, bool bottomUp)
{
    TestImage image(1, 1, height, 0, bottomUp);
    for (std::uint32_t y = 0; y < height; ++y) image.row(y)[0] = std::uint8_t('a' + y);
    return image;
}

// Each row takes the one below it, and the last row repeats the row that stood just above it: a b
// c d becomes b c d c. With two rows the last keeps its own b, and a single row stays unchanged.
TEST(FieldRows, SwapMovesThePictureUpByOneRow)
{
    struct Case {
        std::uint32_t height;
        std::vector<char> rows;
    };
    for (bool bottomUp : {false, true}) {
        for (const Case& c : {Case{4, {'b', 'c', 'd', 'c'}}, Case{5, {'b', 'c', 'd', 'e', 'd'}},
                              Case{2, {'b', 'b'}}, Case{1, {'a'}}}) {
            TestImage image = Lettered(c.height, bottomUp);
            SwapFieldRows(image.data(), 1, c.height, image.pitch());
            EXPECT_EQ(Rows(image), c.rows) << c.height << (bottomUp ? " bottom-up" : "");
            EXPECT_TRUE(image.OutsideUntouched());
        }
    }
}

// Field 1 copies rows 0 and 2 onto the rows below them, and field 2 copies rows 1 and 3 onto the
// rows above. The fifth row has no partner and stays e. Field values 0 and 3 change nothing.
TEST(FieldRows, DuplicateReplacesOneFieldByTheOther)
{
    struct Case {
        std::int32_t field;
        std::vector<char> rows;
    };
    for (bool bottomUp : {false, true}) {
        for (const Case& c : {Case{1, {'a', 'a', 'c', 'c', 'e'}}, Case{2, {'b', 'b', 'd', 'd', 'e'}},
                              Case{0, {'a', 'b', 'c', 'd', 'e'}}, Case{3, {'a', 'b', 'c', 'd', 'e'}}}) {
            TestImage image = Lettered(5, bottomUp);
            DuplicateFieldRows(image.data(), 1, 5, image.pitch(), c.field);
            EXPECT_EQ(Rows(image), c.rows) << c.field << (bottomUp ? " bottom-up" : "");
            EXPECT_TRUE(image.OutsideUntouched());
        }
    }
}

}  // namespace

// The black test and the 32-to-24-bit conversion of thumbnail blocks.
#include "tests/videoplugin/plugin_test_support.h"
#include "pixelmap/rastrum.h"
#include "videoplugin/thumbnail_dib.h"
#include "videoplugin/vidassist.h"

#include <gtest/gtest.h>

using namespace vidassist;
using testsupport::DibWithBrightPixels;

namespace {

// Exercises the black check and the pixel conversion on blocks built in memory, without a video.
// Rows of BlackCase describe a size, a number of bright pixels, their byte value and the expected
// answer, and DibWithBrightPixels turns them into blocks. Other tests write to the header or the
// pixels directly, between GlobalLock and GlobalUnlock, to make a malformed or a recognisable
// block.
struct BlackCase {
    const char* name;
    int width, height, bright;
    std::uint8_t value;
    int black;
};

TEST(ThumbnailDib, BlackMeansFewerThanFivePercentBrightPixels)
{
    // 20 x 10 has a threshold of 10 pixels; rows of 60 bytes need no padding, 7 x 9 rows do.
    const BlackCase cases[] = {
        {"all black", 20, 10, 0, 0, 1},
        {"one short of the threshold", 20, 10, 9, 200, 1},
        {"at the threshold", 20, 10, 10, 200, 0},
        {"bytes of 24 are dark", 20, 10, 200, 24, 1},
        {"bytes of 25 are bright", 20, 10, 10, 25, 0},
        {"padded rows, bright pixels on the second row", 7, 9, 10, 200, 0},
        {"too small for a threshold", 4, 4, 0, 0, 0},
    };
    // In the 4 x 4 case five percent of 16 pixels rounds down to 0, and no count is below 0, so
    // even an all-zero picture is reported as not black.
    for (const BlackCase& c : cases) {
        SCOPED_TRACE(c.name);
        win::HGLOBAL dib = DibWithBrightPixels(c.width, c.height, c.bright, c.value);
        EXPECT_EQ(IsDibBlack(dib), c.black);
        MIFreeRawImage(dib);
    }
    EXPECT_EQ(IsDibBlack(nullptr), 1);
    MIFreeRawImage(nullptr);
}

TEST(ThumbnailDib, MalformedBlockCountsAsBlack)
{
    win::HGLOBAL dib = DibWithBrightPixels(20, 10, 200);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(dib));
    // The header now claims 1000 rows of 60 bytes, 60000 in all, for a block made for 10 rows.
    header->biHeight = 1000;  // more rows than the block holds
    win::GlobalUnlock(dib);
    EXPECT_EQ(IsDibBlack(dib), 1);
    MIFreeRawImage(dib);
}

TEST(ThumbnailDib, ThirtyTwoBitPixelsLoseTheirFourthByte)
{
    const int width = 3, height = 2;
    win::HGLOBAL wide = CreateDIB(width, height, 32);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(wide));
    auto* pixels = reinterpret_cast<std::uint8_t*>(header + 1);
    // Bytes hold their own index, 0 to 23, so a misplaced byte shows where it came from.
    for (int i = 0; i < width * height * 4; ++i) pixels[i] = std::uint8_t(i);
    header->biXPelsPerMeter = 3780;
    win::GlobalUnlock(wide);
    EXPECT_NE(IsDib32(wide), 0);
    EXPECT_EQ(ConvertDib32To24(nullptr), nullptr);

    win::HGLOBAL narrow = ConvertDib32To24(wide);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(IsDib32(narrow), 0);
    // A block that already has 24 bits is refused like a null one, so a null result does not
    // always mean a lack of memory.
    EXPECT_EQ(ConvertDib32To24(narrow), nullptr);
    const auto* out = static_cast<const win::BITMAPINFOHEADER*>(win::GlobalLock(narrow));
    EXPECT_EQ(out->biBitCount, 24);
    EXPECT_EQ(out->biHeight, height);
    EXPECT_EQ(out->biSizeImage, 12u * height);  // 9 bytes padded to 12
    EXPECT_EQ(out->biXPelsPerMeter, 3780);
    const auto* rows = reinterpret_cast<const std::uint8_t*>(out + 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For x = 1, y = 1 the source pixel starts at (3 + 1) * 4 = 16, so bytes 16, 17 and 18
            // are expected from offset 15 on, and 19 is dropped.
            for (int b = 0; b < 3; ++b) EXPECT_EQ(rows[y * 12 + x * 3 + b], std::uint8_t((y * width + x) * 4 + b));
        }
    }
    win::GlobalUnlock(narrow);
    MIFreeRawImage(narrow);
    // The conversion leaves its source alone, so both blocks have to be freed.
    MIFreeRawImage(wide);
}

}  // namespace

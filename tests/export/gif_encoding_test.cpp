// The writer's dithering and LZW produce the bytes of the plain step-by-step encoder.
#include "export/gif_encoding.h"
#include "tests/export/gif_reference.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <random>
#include <string>

using namespace encodrix;

namespace {

// A bottom-up 24-bit DIB body (rows padded to four bytes) filled pixel by pixel.
std::vector<std::uint8_t> Dib(int width, int height, const std::function<void(int x, int y, std::uint8_t* bgr)>& fill)
{
    const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> pixels(stride * std::size_t(height), 0xA5);  // padding is not a colour
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) fill(x, y, pixels.data() + stride * std::size_t(y) + 3 * std::size_t(x));
    return pixels;
}

struct Picture {
    std::string name;
    int width, height;
    std::function<void(int x, int y, std::uint8_t* bgr)> fill;
};

std::vector<Picture> Pictures()
{
    auto random = std::make_shared<std::mt19937>(11);
    const auto noise = [random](int, int, std::uint8_t* bgr) {
        for (int c = 0; c < 3; ++c) bgr[c] = std::uint8_t((*random)());
    };
    return {
        {"one pixel", 1, 1, [](int, int, std::uint8_t* bgr) { bgr[0] = 30, bgr[1] = 128, bgr[2] = 229; }},
        {"one column", 1, 9, noise},
        {"one row", 13, 1, noise},
        {"odd sized noise", 97, 61, noise},
        {"noise over several dictionary resets", 256, 200, noise},
        // Hard black and white checks push the errors to their limits at both ends of the range.
        {"black and white checks", 40, 30,
         [](int x, int y, std::uint8_t* bgr) {
             for (int c = 0; c < 3; ++c) bgr[c] = (x + y + c) % 2 ? 255 : 0;
         }},
        {"values near the level edges", 64, 48,
         [random](int, int, std::uint8_t* bgr) {
             for (int c = 0; c < 3; ++c) bgr[c] = std::uint8_t(25 + 51 * int((*random)() % 5) + int((*random)() % 3));
         }},
        {"camera-like gradient", 160, 120,
         [random](int x, int y, std::uint8_t* bgr) {
             bgr[0] = std::uint8_t(x * 255 / 160 + (*random)() % 8);
             bgr[1] = std::uint8_t(y * 255 / 120 + (*random)() % 8);
             bgr[2] = std::uint8_t((x + y) / 2 + (*random)() % 8);
         }},
        {"flat grey", 120, 90, [](int, int, std::uint8_t* bgr) { bgr[0] = bgr[1] = bgr[2] = 100; }},
    };
}

TEST(GifEncodingTest, DitherAndCompressionMatchThePlainEncoder)
{
    for (const Picture& picture : Pictures()) {
        SCOPED_TRACE(picture.name);
        const auto pixels = Dib(picture.width, picture.height, picture.fill);
        const auto indices = gif::DitherBottomUpBgr(pixels.data(), picture.width, picture.height);
        ASSERT_EQ(indices, encodrixtest::gifreference::Dither(pixels.data(), picture.width, picture.height));
        EXPECT_EQ(gif::CompressImage(indices), encodrixtest::gifreference::Compress(indices));
    }
}

TEST(GifEncodingTest, CompressionMatchesThePlainEncoderOnLongRunsAndEmptyImages)
{
    std::mt19937 random(3);
    std::vector<std::vector<std::uint8_t>> cases{{}, {7}, std::vector<std::uint8_t>(300000, 42)};
    // Every index value, including those the palette never gives, in runs of varying length.
    std::vector<std::uint8_t> runs;
    while (runs.size() < 100000) runs.insert(runs.end(), random() % 9 + 1, std::uint8_t(random()));
    cases.push_back(runs);
    for (const auto& indices : cases)
        EXPECT_EQ(gif::CompressImage(indices), encodrixtest::gifreference::Compress(indices)) << indices.size();
}

}  // namespace

/*
 * Paints a whole test frame from just the image's size and the frame number, so equal inputs give
 * equal pictures. DrawTestPattern works in layers, each covering what lies beneath: bars and ramp,
 * then the square, then the number panel. The square, the panel and the digit strokes all go
 * through fill, which clips them to the image.
 */
#include "platform/shutterbox/test_pattern.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace shutterbox {
namespace {

// Three bytes in the memory order of Format_BGR888, so a scan line can be addressed as an array of
// Bgr; another member or order would break those casts.
struct Bgr {
    std::uint8_t b, g, r;
};

constexpr std::array<Bgr, 8> kBars{{{235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
                                    {235, 16, 235}, {16, 16, 235}, {235, 16, 16}, {16, 16, 16}}};
constexpr Bgr kWhite{255, 255, 255};
constexpr Bgr kBlack{0, 0, 0};

// Segments a to g of the digits 0 to 9, bit 0 = a (top), clockwise, bit 6 = g (middle).
constexpr std::array<std::uint8_t, 10> kSegments{0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void fill(QImage& image, int x, int y, int w, int h, Bgr colour)
{
    // Clamping both edges lets a rectangle hang over the border; one wholly outside ends with x0
    // equal to x1 or y0 equal to y1 and draws nothing.
    const int x0 = std::clamp(x, 0, image.width()), x1 = std::clamp(x + w, 0, image.width());
    const int y0 = std::clamp(y, 0, image.height()), y1 = std::clamp(y + h, 0, image.height());
    for (int row = y0; row < y1; ++row) {
        auto* p = reinterpret_cast<Bgr*>(image.scanLine(row)) + x0;
        std::fill(p, p + (x1 - x0), colour);
    }
}

void drawDigit(QImage& image, int x, int y, int w, int h, int stroke, int digit)
{
    // The digit must be 0 to 9, as it indexes the table directly. For 1 the mask is 0x06, so just
    // the two right-hand strokes, b and c, are drawn.
    const std::uint8_t on = kSegments[static_cast<std::size_t>(digit)];
    const int half = h / 2;
    if (on & 0x01) fill(image, x, y, w, stroke, kWhite);                            // a
    if (on & 0x02) fill(image, x + w - stroke, y, stroke, half, kWhite);            // b
    // The lower strokes take h - half, so an odd height is covered in full: 9 splits into 4 and 5.
    if (on & 0x04) fill(image, x + w - stroke, y + half, stroke, h - half, kWhite);  // c
    if (on & 0x08) fill(image, x, y + h - stroke, w, stroke, kWhite);               // d
    if (on & 0x10) fill(image, x, y + half, stroke, h - half, kWhite);              // e
    if (on & 0x20) fill(image, x, y, stroke, half, kWhite);                         // f
    if (on & 0x40) fill(image, x, y + half - stroke / 2, w, stroke, kWhite);        // g
}

}  // namespace

void DrawTestPattern(QImage& image, std::uint64_t number)
{
    const int width = image.width(), height = image.height();
    if (width < 16 || height < 16 || image.format() != QImage::Format_BGR888) return;

    // Bars scrolling to the left, a few pixels a frame, over the upper three quarters.
    const int barWidth = std::max(1, width / int(kBars.size()));
    // The step is 4 pixels a frame at a width of 640, so the bars are back where they began after
    // 160 frames.
    const int shift = int((number * std::uint64_t(std::max(1, width / 160))) % std::uint64_t(width));
    auto* first = reinterpret_cast<Bgr*>(image.scanLine(0));
    // When the width is no multiple of 8 the bar index can pass 7, and the last modulo wraps it:
    // at width 20 a bar is 2 pixels wide, and index 9 takes colour 1.
    for (int x = 0; x < width; ++x) first[x] = kBars[std::size_t(((x + shift) % width) / barWidth) % kBars.size()];
    const int barsBottom = height * 3 / 4;
    for (int y = 1; y < barsBottom; ++y) std::memcpy(image.scanLine(y), first, std::size_t(width) * 3);
    // A grey ramp below them.
    auto* ramp = reinterpret_cast<Bgr*>(image.scanLine(barsBottom));
    for (int x = 0; x < width; ++x) {
        const auto v = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
        ramp[x] = {v, v, v};
    }
    for (int y = barsBottom + 1; y < height; ++y) std::memcpy(image.scanLine(y), ramp, std::size_t(width) * 3);

    // A square bouncing between the edges.
    const int side = std::max(4, height / 6);
    // A triangle wave with a period of twice the span: for span 10, t = 9, 10, 11 gives 9, 10, 9.
    // A span of zero would divide by zero in the modulo, hence the early return.
    const auto bounce = [](std::uint64_t t, int span) {
        if (span <= 0) return 0;
        const int p = int(t % std::uint64_t(2 * span));
        return p < span ? p : 2 * span - p;
    };
    fill(image, bounce(number * 3, width - side), bounce(number * 2, height - side), side, side, kWhite);

    // The frame number, six digits on a black panel in the top left corner.
    constexpr int kDigits = 6;
    const int digitHeight = std::max(8, height / 8);
    const int digitWidth = digitHeight / 2;
    const int stroke = std::max(2, digitHeight / 8);
    const int gap = std::max(2, digitWidth / 3);
    const int margin = gap;
    // The subtracted gap is the one after the last digit. At a height of 480 the digits are 30 by
    // 60 with gaps of 10, which makes the panel 250 by 80.
    fill(image, 0, 0, 2 * margin + kDigits * (digitWidth + gap) - gap, 2 * margin + digitHeight, kBlack);
    std::uint64_t rest = number;
    // Digits are taken from the right, so 42 reads 000042 and 1234567 shows its last six, 234567.
    for (int i = kDigits - 1; i >= 0; --i) {
        drawDigit(image, margin + i * (digitWidth + gap), margin, digitWidth, digitHeight, stroke, int(rest % 10));
        rest /= 10;
    }
}

}  // namespace shutterbox

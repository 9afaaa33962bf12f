/*
 * Lays a three-plane view over a caller's pixel block, narrows it to a rectangle, blackens it or
 * resamples it into another. The views hold bare pointers and own nothing, so the block must
 * outlive them. A narrowed view keeps the full picture's pitch, which is what steps from row to
 * row inside it.
 */
#include "pixelmap/yv12_planes.h"

#include "pixelmap/view_drawing.h"
#include "scaler/scaler.h"

#include <cstring>

namespace pixelmap {
namespace {

constexpr int kPlaneFormat = 1;  // the scaler's 8-bit plane
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kNeutralChroma = 128;

}  // namespace

Yv12Area Yv12Picture(std::uint8_t* block, std::uint32_t width, std::uint32_t height)
{
    // A 6 x 4 picture puts the first chroma plane at byte 24 and the second at 30.
    std::uint8_t* first = block + std::size_t(width) * height;
    std::uint8_t* second = first + std::size_t(width / 2) * (height / 2);
    return {block, first, second, width, height, width};
}

bool Yv12SubArea(const Yv12Area& picture, const win::RECT& rect, Yv12Area& area)
{
    // The sign and order tests come first, so the casts to unsigned below see only positive
    // values.
    if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
        std::uint32_t(rect.right) > picture.width || std::uint32_t(rect.bottom) > picture.height)
        return false;
    const std::size_t column = std::size_t(rect.left) / 2, row = std::size_t(rect.top) / 2;
    // Halving and then doubling rounds down to even: left 3, top 5 give column 1, row 2, so luma
    // starts at (2, 4). The size stays that of the rectangle.
    const std::size_t lumaOffset = 2 * (row * picture.pitch + column);
    const std::size_t chromaOffset = row * (picture.pitch / 2) + column;
    area = {picture.y + lumaOffset,
            picture.first + chromaOffset,
            picture.second + chromaOffset,
            std::uint32_t(rect.right - rect.left),
            std::uint32_t(rect.bottom - rect.top),
            picture.pitch};
    return true;
}

void FillYv12Black(const Yv12Area& picture)
{
    const std::size_t chroma = std::size_t(picture.width / 2) * (picture.height / 2);
    // One run per plane ignores the pitch, so a view from Yv12SubArea would be filled across its
    // neighbours' samples.
    std::memset(picture.y, kBlackLuma, std::size_t(picture.width) * picture.height);
    std::memset(picture.first, kNeutralChroma, chroma);
    std::memset(picture.second, kNeutralChroma, chroma);
}

void ResizeYV12Planes(const std::uint8_t* srcY, const std::uint8_t* srcFirst, const std::uint8_t* srcSecond,
                      std::uint32_t srcWidth, std::uint32_t srcHeight, std::uint32_t srcPitch, std::uint8_t* dstY,
                      std::uint8_t* dstFirst, std::uint8_t* dstSecond, std::uint32_t dstWidth, std::uint32_t dstHeight,
                      std::uint32_t dstPitch, int mode)
{
    // Keeps the scale divisions below from dividing by zero.
    if (dstWidth == 0 || dstHeight == 0) return;
    const double scaleX = double(srcWidth) / dstWidth, scaleY = double(srcHeight) / dstHeight;
    const auto plane = [&](std::uint8_t* dst, const std::uint8_t* src, std::uint32_t halving, int planeMode) {
        ScaleImage(dst, dstWidth / halving, dstHeight / halving, std::int32_t(dstPitch / halving), kPlaneFormat, src,
                   srcWidth / halving, srcHeight / halving, std::int32_t(srcPitch / halving), kPlaneFormat, 0.0,
                   scaleX, 0.0, scaleY, planeMode, nullptr);
    };
    plane(dstY, srcY, 1, mode);
    const int chromaMode = mode == kFieldMode ? 1 : mode;
    plane(dstFirst, srcFirst, 2, chromaMode);
    plane(dstSecond, srcSecond, 2, chromaMode);
}

}  // namespace pixelmap

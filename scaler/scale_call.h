// One call of the scaler as its drivers see it, and the entry that lets the row work run on either lane
// arithmetic (the tests compare the two).
#pragma once

#include <cstddef>
#include <cstdint>

namespace scaler {

enum class RowArithmetic { Simd, Reference };

struct ScaleCall {
    std::uint8_t* dst;
    std::uint32_t dstWidth;
    std::uint32_t dstHeight;
    std::int32_t dstPitch;
    const std::uint8_t* src;
    std::uint32_t srcWidth;
    std::uint32_t srcHeight;
    std::int32_t srcPitch;
    double offsetX;
    double scaleX;
    double offsetY;
    double scaleY;
    std::int32_t mode;         // after the entry's adjustments
    std::uint32_t background;  // colour word; black for a null pointer

    std::uint8_t* DstRow(std::uint32_t r) const { return dst + std::ptrdiff_t(r) * dstPitch; }
    const std::uint8_t* SrcRow(std::uint32_t r) const { return src + std::ptrdiff_t(r) * srcPitch; }
};

// ScaleImage with its row work done in the given arithmetic; ScaleImage itself runs Simd.
void ScaleImageUsing(RowArithmetic arithmetic, void* dst, std::uint32_t dstWidth, std::uint32_t dstHeight,
                     std::int32_t dstPitch, std::int32_t dstFormat, const void* src, std::uint32_t srcWidth,
                     std::uint32_t srcHeight, std::int32_t srcPitch, std::int32_t srcFormat, double offsetX,
                     double scaleX, double offsetY, double scaleY, std::int32_t mode,
                     const std::uint32_t* background);

}  // namespace scaler

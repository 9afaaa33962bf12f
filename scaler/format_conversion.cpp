/*
 * Converts an image row by row without scaling. The format pair is resolved once to a row
 * function, which then runs for every row at each side's own pitch.
 */
#include "scaler/format_conversion.h"

#include "scaler/scaler.h"

#include <cstddef>

namespace {

using RowConverter = void (*)(std::uint8_t*, const std::uint8_t*, std::uint32_t);

RowConverter ConverterFor(std::int32_t srcFormat, std::int32_t dstFormat)
{
    // Stays null unless both visits reach their lambda or the plane case below applies; the caller
    // then returns with the destination untouched.
    RowConverter converter = nullptr;
    scaler::VisitColourFormat(srcFormat, [&]<class Src>() {
        scaler::VisitColourFormat(dstFormat, [&]<class Dst>() { converter = &scaler::ConvertRow<Src, Dst>; });
    });
    if (srcFormat == scaler::kPlane8 && dstFormat == scaler::kPlane8)
        converter = [](std::uint8_t* dst, const std::uint8_t* src, std::uint32_t width) {
            std::memcpy(dst, src, width);
        };
    return converter;
}

}  // namespace

void ConvertImageFormat(void* dst, std::int32_t dstPitch, std::int32_t dstFormat, const void* src,
                        std::int32_t srcPitch, std::int32_t srcFormat, std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0) return;
    const RowConverter convert = ConverterFor(srcFormat, dstFormat);
    if (!convert) return;
    auto* out = static_cast<std::uint8_t*>(dst);
    const auto* in = static_cast<const std::uint8_t*>(src);
    // The row index is widened before multiplying, so a negative pitch gives a negative offset.
    for (std::uint32_t r = 0; r < height; ++r)
        convert(out + std::ptrdiff_t(r) * dstPitch, in + std::ptrdiff_t(r) * srcPitch, width);
}

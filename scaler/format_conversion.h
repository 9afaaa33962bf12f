// Same-size conversion of pixel rows between the colour formats.
#pragma once

#include "scaler/pixel_formats.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scaler {

// Converts width pixels in order, reading exactly width source pixels and writing exactly width destination
// pixels; equal formats are copied byte for byte.
template <class Src, class Dst>
void ConvertRow(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t width)
{
    if constexpr (Src::kCode == Dst::kCode) {
        std::memcpy(dst, src, std::size_t(width) * Src::kBytes);
    } else {
        for (std::uint32_t i = 0; i < width; ++i, dst += Dst::kBytes, src += Src::kBytes)
            ConvertPixel<Src, Dst>(dst, src);
    }
}

}  // namespace scaler

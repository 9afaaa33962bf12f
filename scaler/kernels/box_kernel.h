// A box kernel averages one destination row: every destination pixel is the average of the block of source
// pixels its x tables give (left pixel's byte offset and width k, 0 to 16), N rows high, N fixed by the
// kernel. It picks the piece for each pixel's width among the 17 pieces of its height; a width of 0 gives a
// black pixel. The block-height dispatcher picks the kernel for a row's height.
#pragma once

#include "scaler/kernels/box_pieces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace scaler::kernels {

using BoxKernelFn = void (*)(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                             const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch);

// Stores a pixel's colour word. A 3-byte pixel may be stored as a whole word when the pixel after it in the
// same row is written later, which then overwrites the spare byte.
template <std::uint32_t Bytes>
inline void StorePixel(std::uint8_t* dst, std::uint32_t word, bool followedByPixel)
{
    if (Bytes == 4 || followedByPixel) {
        std::memcpy(dst, &word, 4);
    } else {
        const std::uint16_t blueGreen = std::uint16_t(word);
        std::memcpy(dst, &blueGreen, 2);
        dst[2] = std::uint8_t(word >> 16);
    }
}

// The piece for blocks k pixels wide: a chain of tests on k that the compiler turns into one jump through a
// table, with the pieces inlined behind it. A width without a piece (above 16) gives black.
template <class Series, class Pieces, int N, int... K>
inline std::uint32_t AverageOfWidth(std::uint32_t k, const std::uint8_t* block, std::ptrdiff_t pitch,
                                    std::integer_sequence<int, K...>)
{
    std::uint32_t word = 0;
    (void)((k == K ? (word = Pieces::template Average<Series, N, K>(block, pitch), true) : false) || ...);
    return word;
}

// Pixels one at a time through the pieces; `followed`: the row goes on after the last of them.
template <class Series, class Pieces, int N>
void AveragePixels(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                   const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch, bool followed)
{
    for (std::uint32_t i = 0; i < n; ++i, dst += Series::kDstBytes) {
        const std::uint32_t word = AverageOfWidth<Series, Pieces, N>(
            xCounts[i], srcRow + xOffsets[i], srcPitch, std::make_integer_sequence<int, kMaxBlockSide + 1>());
        StorePixel<Series::kDstBytes>(dst, word, i + 1 < n || followed);
    }
}

template <class Series, class Pieces, int N>
void BoxAverageKernel(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                      const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch)
{
    AveragePixels<Series, Pieces, N>(dst, srcRow, xOffsets, xCounts, n, srcPitch, false);
}

// Runs the kernel for blocks `rows` high; 0 and heights above 16 write nothing.
template <class Series, class Pieces>
void BoxAverageDispatch(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                        const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch, std::uint32_t rows)
{
    static constexpr auto kKernels = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<BoxKernelFn, sizeof...(I)>{&BoxAverageKernel<Series, Pieces, I + 1>...};
    }(std::make_integer_sequence<int, kMaxBlockSide>());

    if (rows >= 1 && rows <= kMaxBlockSide) kKernels[rows - 1](dst, srcRow, xOffsets, xCounts, n, srcPitch);
}

}  // namespace scaler::kernels

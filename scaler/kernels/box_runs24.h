// Runs of 24-bit blocks side by side: destination pixels whose blocks are all K = 2 or 3 pixels wide, each
// starting where the one before ends, as whole reductions by 2 and 3 give them. A runs kernel averages a
// whole run, N rows high, without looking at the x tables. Three forms with one interface: PlainRuns (the
// pieces of PlainPieces block by block, the definition), Ssse3Runs and Avx2Runs (box_runs24_simd.h), whose
// pixels equal those of the pieces bit for bit.
#pragma once

#include "scaler/kernels/box_kernel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace scaler::kernels {

struct BlockRun {
    std::uint32_t first;  // the run's first destination pixel
    std::uint32_t count;  // its pixels
    int width;            // K, the width of each of its blocks
};

// Shorter runs are left to the pieces: a run gives its kernel at least one step of the widest form.
inline constexpr std::uint32_t kMinBlockRun = 8;

// The runs among destination pixels [0, n) of a row of 24-bit pixels, in order.
inline std::vector<BlockRun> FindBlockRuns24(const std::int32_t* xOffsets, const std::uint32_t* xCounts,
                                             std::uint32_t n)
{
    std::vector<BlockRun> runs;
    for (std::uint32_t i = 0; i < n;) {
        const std::uint32_t k = xCounts[i];
        std::uint32_t end = i + 1;
        if (k == 2 || k == 3) {
            while (end < n && xCounts[end] == k && xOffsets[end] == xOffsets[end - 1] + std::int32_t(3 * k)) ++end;
            if (end - i >= kMinBlockRun) runs.push_back({i, end - i, int(k)});
        }
        i = end;
    }
    return runs;
}

// `count` blocks K wide side by side from `block`, one pixel at a time through the pieces.
template <class Series, class Pieces, int N, int K>
[[gnu::always_inline]] inline void AverageBlocks(std::uint8_t* dst, const std::uint8_t* block, std::uint32_t count,
                                                 std::ptrdiff_t pitch)
{
    for (std::uint32_t i = 0; i < count; ++i, dst += Series::kDstBytes, block += 3 * K)
        StorePixel<Series::kDstBytes>(dst, Pieces::template Average<Series, N, K>(block, pitch), i + 1 < count);
}

struct PlainRuns {
    template <class Series, int N, int K>
    static void Average(std::uint8_t* dst, const std::uint8_t* block, std::uint32_t count, std::ptrdiff_t pitch)
    {
        AverageBlocks<Series, PlainPieces, N, K>(dst, block, count, pitch);
    }
};

using RunsKernelFn = void (*)(std::uint8_t* dst, const std::uint8_t* block, std::uint32_t count,
                              std::ptrdiff_t pitch);

// The kernel of a form for runs of blocks k (2 or 3) wide and n (1 to 16) rows high.
template <class Series, class Form>
RunsKernelFn RunsKernel(std::uint32_t n, std::uint32_t k)
{
    static constexpr auto kKernels = []<int... I>(std::integer_sequence<int, I...>) {
        return std::array<RunsKernelFn, 2 * sizeof...(I)>{&Form::template Average<Series, I + 1, 2>...,
                                                           &Form::template Average<Series, I + 1, 3>...};
    }(std::make_integer_sequence<int, kMaxBlockSide>());
    return kKernels[(k - 2) * kMaxBlockSide + (n - 1)];
}

}  // namespace scaler::kernels

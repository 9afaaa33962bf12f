// The four series of box kernels, one per pair of pixel sizes between RGB24 and RGB32.
#pragma once

#include "scaler/kernels/division_plan.h"

#include <cstdint>

namespace scaler::kernels {

template <std::uint32_t SrcBytes, std::uint32_t DstBytes>
struct BoxSeries {
    static constexpr std::uint32_t kSrcBytes = SrcBytes;
    static constexpr std::uint32_t kDstBytes = DstBytes;

    template <int N, int K>
    static constexpr DivisionPlan kPlan = PiecePlan(N, K, SrcBytes == 4 && DstBytes == 4);

    // The colour word of an averaged pixel as it is written. A 24-bit source has no fourth byte: its lane 3
    // is not summed, and an RGB32 destination gets an opaque fourth byte, as in every other conversion of
    // RGB24 into RGB32.
    static constexpr std::uint32_t Finish(std::uint32_t word)
    {
        return SrcBytes == 3 && DstBytes == 4 ? word | 0xFF000000u : word;
    }
};

using Box24to24 = BoxSeries<3, 3>;
using Box24to32 = BoxSeries<3, 4>;
using Box32to24 = BoxSeries<4, 3>;
using Box32to32 = BoxSeries<4, 4>;

}  // namespace scaler::kernels

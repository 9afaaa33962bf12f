// One destination row of a box job, columns given by their x tables. In the SIMD arithmetic a 24-bit source's
// runs of blocks side by side (found once, when the averager is made) go to the runs kernels of the fastest
// form the processor has; every other pixel goes through the pieces.
#pragma once

#include "scaler/kernels/box_kernel.h"
#include "scaler/kernels/box_runs24.h"
#include "scaler/kernels/box_runs24_simd.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace scaler::kernels {

enum class RunsForm { None, Plain, Ssse3, Avx2 };

#if defined(__SSE2__)
inline RunsForm FastestRunsForm()
{
    static const RunsForm form = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return RunsForm::Avx2;
        return __builtin_cpu_supports("ssse3") ? RunsForm::Ssse3 : RunsForm::None;
    }();
    return form;
}
#else
inline RunsForm FastestRunsForm() { return RunsForm::None; }
#endif

template <class Series>
RunsKernelFn RunsKernelOf(RunsForm form, std::uint32_t n, std::uint32_t k)
{
    switch (form) {
#if defined(__SSE2__)
    case RunsForm::Avx2: return RunsKernel<Series, Avx2Runs>(n, k);
    case RunsForm::Ssse3: return RunsKernel<Series, Ssse3Runs>(n, k);
#endif
    case RunsForm::Plain: return RunsKernel<Series, PlainRuns>(n, k);
    default: return nullptr;
    }
}

template <class Series, class Pieces>
class BoxRowAverager {
public:
    BoxRowAverager(const std::int32_t* xOffsets, const std::uint32_t* xCounts, std::uint32_t n,
                   RunsForm form = FastestRunsForm())
        : xOffsets_(xOffsets), xCounts_(xCounts), n_(n), form_(kHasRuns ? form : RunsForm::None)
    {
        if (form_ != RunsForm::None) runs_ = FindBlockRuns24(xOffsets, xCounts, n);
    }

    // Writes the row's pixels from blocks `rows` high; 0 and heights above 16 write nothing.
    void Average(std::uint8_t* dst, const std::uint8_t* srcRow, std::int32_t srcPitch, std::uint32_t rows) const
    {
        if (rows < 1 || rows > kMaxBlockSide) return;
        constexpr std::size_t kDst = Series::kDstBytes;
        std::uint32_t done = 0;
        if constexpr (kHasRuns) {
            for (const BlockRun& run : runs_) {
                BoxAverageDispatch<Series, Pieces>(dst + done * kDst, srcRow, xOffsets_ + done, xCounts_ + done,
                                                   run.first - done, srcPitch, rows);
                RunsKernelOf<Series>(form_, rows, std::uint32_t(run.width))(
                    dst + run.first * kDst, srcRow + xOffsets_[run.first], run.count, srcPitch);
                done = run.first + run.count;
            }
        }
        BoxAverageDispatch<Series, Pieces>(dst + done * kDst, srcRow, xOffsets_ + done, xCounts_ + done, n_ - done,
                                           srcPitch, rows);
    }

private:
    static constexpr bool kHasRuns = Series::kSrcBytes == 3 && !std::is_same_v<Pieces, PlainPieces>;

    const std::int32_t* xOffsets_;
    const std::uint32_t* xCounts_;
    std::uint32_t n_;
    RunsForm form_;
    std::vector<BlockRun> runs_;
};

// A row through a fresh averager: the x tables are looked at on every call.
template <class Series, class Pieces>
void BoxAverageRow(std::uint8_t* dst, const std::uint8_t* srcRow, const std::int32_t* xOffsets,
                   const std::uint32_t* xCounts, std::uint32_t n, std::int32_t srcPitch, std::uint32_t rows)
{
    BoxRowAverager<Series, Pieces>(xOffsets, xCounts, n).Average(dst, srcRow, srcPitch, rows);
}

}  // namespace scaler::kernels

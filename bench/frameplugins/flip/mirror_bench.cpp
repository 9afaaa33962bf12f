// Mirroring a 1080p YUY2 frame in place against copying the same bytes with memcpy: the mirror
// should take at most 1.2 times as long.
#include "frameplugins/flip/yuy2_mirror.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr std::size_t kBytes = std::size_t(kWidth) * kHeight * 2;

void MirrorFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> frame(kBytes, 0x80);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) mirrorframe::MirrorRow(frame.data() + std::size_t(y) * kWidth * 2, kWidth);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * kBytes));
}

void CopyFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> from(kBytes, 0x80);
    std::vector<std::uint8_t> to(kBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * kBytes));
}

BENCHMARK(MirrorFrame)->Name("mirror_1080p_yuy2/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyFrame)->Name("mirror_1080p_yuy2/reference")->Unit(benchmark::kMicrosecond);

}  // namespace

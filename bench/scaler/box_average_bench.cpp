// The box modes against the area reductions of libvips (shrink, one thread) and libswscale (SWS_AREA) on
// 24- and 32-bit pictures of 4001 x 3000, whose width no factor divides, for box factors 2 to 15. Each case
// compares our SSE2 path with the faster of the two references, with our plain reference form, and with a
// memcpy of the source's bytes.
#include "scaler/scale_call.h"
#include "scaler/scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <vips/vips.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSrcWidth = 4001;
constexpr int kSrcHeight = 3000;

struct Case {
    int bytesPerPixel;  // 3 or 4, also our format code
    int factor;
    int dstWidth() const { return (kSrcWidth + factor - 1) / factor; }
    int dstHeight() const { return (kSrcHeight + factor - 1) / factor; }
};

// A picture with smooth areas, edges and noise, like a camera frame; made once per pixel size.
const std::vector<std::uint8_t>& Picture(int bytesPerPixel)
{
    static std::map<int, std::vector<std::uint8_t>> pictures;
    std::vector<std::uint8_t>& bytes = pictures[bytesPerPixel];
    if (bytes.empty()) {
        const int pitch = kSrcWidth * bytesPerPixel;
        bytes.resize(std::size_t(pitch) * kSrcHeight);
        std::mt19937 random(7);
        for (int y = 0; y < kSrcHeight; ++y)
            for (int i = 0; i < pitch; ++i)
                bytes[std::size_t(y) * pitch + i] =
                    std::uint8_t((i * 3 + y) / 7 + ((i / 64 + y / 64) % 2) * 60 + random() % 16);
    }
    return bytes;
}

void Ours(benchmark::State& state, Case c, scaler::RowArithmetic arithmetic)
{
    const std::vector<std::uint8_t>& src = Picture(c.bytesPerPixel);
    const int dstPitch = c.dstWidth() * c.bytesPerPixel;
    std::vector<std::uint8_t> dst(std::size_t(dstPitch) * c.dstHeight());
    for (auto _ : state) {
        scaler::ScaleImageUsing(arithmetic, dst.data(), c.dstWidth(), c.dstHeight(), dstPitch, c.bytesPerPixel,
                                src.data(), kSrcWidth, kSrcHeight, kSrcWidth * c.bytesPerPixel, c.bytesPerPixel, 0.0,
                                c.factor, 0.0, c.factor, 3, nullptr);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// libvips' shrink with partial edge blocks kept ("ceil"), one thread.
bool ShrinkWithVips(const std::vector<std::uint8_t>& src, const Case& c)
{
    VipsImage* in = vips_image_new_from_memory(src.data(), src.size(), kSrcWidth, kSrcHeight, c.bytesPerPixel,
                                               VIPS_FORMAT_UCHAR);
    VipsImage* out = nullptr;
    bool ok = in && vips_shrink(in, &out, double(c.factor), double(c.factor), "ceil", TRUE, nullptr) == 0;
    if (ok) {
        std::size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        ok = pixels && size == std::size_t(c.dstWidth()) * c.dstHeight() * c.bytesPerPixel;
        g_free(pixels);
    }
    if (out) g_object_unref(out);
    if (in) g_object_unref(in);
    return ok;
}

class SwscaleArea {
public:
    explicit SwscaleArea(const Case& c)
        : c_(c), context_(sws_getContext(kSrcWidth, kSrcHeight, Format(c), c.dstWidth(), c.dstHeight(), Format(c),
                                         SWS_AREA, nullptr, nullptr, nullptr)),
          dst_(std::size_t(c.dstWidth()) * c.dstHeight() * c.bytesPerPixel)
    {
    }
    ~SwscaleArea() { sws_freeContext(context_); }
    SwscaleArea(const SwscaleArea&) = delete;
    SwscaleArea& operator=(const SwscaleArea&) = delete;

    bool Run(const std::vector<std::uint8_t>& src)
    {
        if (!context_) return false;
        const std::uint8_t* srcPlanes[] = {src.data()};
        std::uint8_t* dstPlanes[] = {dst_.data()};
        const int srcPitch = kSrcWidth * c_.bytesPerPixel;
        const int dstPitch = c_.dstWidth() * c_.bytesPerPixel;
        sws_scale(context_, srcPlanes, &srcPitch, 0, kSrcHeight, dstPlanes, &dstPitch);
        benchmark::DoNotOptimize(dst_.data());
        benchmark::ClobberMemory();
        return true;
    }

private:
    static AVPixelFormat Format(const Case& c) { return c.bytesPerPixel == 3 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA; }

    Case c_;
    SwsContext* context_;
    std::vector<std::uint8_t> dst_;
};

// The faster of the two references on this case: each is timed three times first, and the faster one is
// measured (its name is the benchmark's label).
void FasterReference(benchmark::State& state, Case c)
{
    const std::vector<std::uint8_t>& src = Picture(c.bytesPerPixel);
    SwscaleArea swscale(c);
    double vipsBest = 1e9, swscaleBest = 1e9;
    for (int trial = 0; trial < 3; ++trial) {
        auto start = std::chrono::steady_clock::now();
        if (!ShrinkWithVips(src, c)) {
            state.SkipWithError("libvips could not shrink the picture");
            return;
        }
        vipsBest = std::min(vipsBest, Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!swscale.Run(src)) {
            state.SkipWithError("libswscale refused the reduction");
            return;
        }
        swscaleBest = std::min(swscaleBest, Seconds(start));
    }
    const bool useVips = vipsBest < swscaleBest;
    state.SetLabel(useVips ? "libvips shrink" : "libswscale area");
    state.counters["vips_ms"] = 1000 * vipsBest;
    state.counters["swscale_ms"] = 1000 * swscaleBest;
    for (auto _ : state) {
        if (useVips)
            ShrinkWithVips(src, c);
        else
            swscale.Run(src);
    }
}

// A memcpy of the source picture's bytes: the reduction reads each of them once.
void CopyOfTheSource(benchmark::State& state, Case c)
{
    const std::vector<std::uint8_t>& src = Picture(c.bytesPerPixel);
    std::vector<std::uint8_t> copy(src.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), src.data(), src.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    if (VIPS_INIT("bench_scaler_box") != 0) return false;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    for (int bytesPerPixel : {3, 4}) {
        for (int factor = 2; factor <= 15; ++factor) {
            const Case c{bytesPerPixel, factor};
            const std::string name = "Box" + std::to_string(8 * bytesPerPixel) + "bitBy" + std::to_string(factor);
            benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, c, scaler::RowArithmetic::Simd)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/reference").c_str(), FasterReference, c)
                ->Unit(benchmark::kMillisecond);
            // The SSE2 form against the plain form of the same path.
            benchmark::RegisterBenchmark((name + "Plain/ours").c_str(), Ours, c, scaler::RowArithmetic::Simd)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "Plain/reference").c_str(), Ours, c,
                                         scaler::RowArithmetic::Reference)
                ->Unit(benchmark::kMillisecond);
            // Against a copy of the bytes it reads.
            benchmark::RegisterBenchmark((name + "Memcpy/ours").c_str(), Ours, c, scaler::RowArithmetic::Simd)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "Memcpy/reference").c_str(), CopyOfTheSource, c)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace

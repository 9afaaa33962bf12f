// The scaler against libswscale on the same pictures: RGB24 and RGB32 frames reduced by bilinear
// interpolation (our mode 1 against SWS_BILINEAR), and an 8-bit plane reduced by area averaging (against
// SWS_AREA).
#include "scaler/scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Each row of a table becomes a pair of benchmarks, registered by a static initialiser before main
// runs. Both bodies take everything from their row: they generate the source picture, size tightly
// packed buffers (pitch is width times bytes per pixel) and then time only the scaling calls. The
// reference side also makes its swscale context ahead of the loop and reuses it.
constexpr int kSrcWidth = 1920;
constexpr int kSrcHeight = 1080;

// format, swsFormat and bytesPerPixel of a row must agree: the buffers are sized from
// bytesPerPixel, while each scaler goes by its own format value.
struct Case {
    const char* name;
    std::int32_t format;  // ours
    AVPixelFormat swsFormat;
    int swsFlags;
    int bytesPerPixel;
    int dstWidth;
    int dstHeight;
};

// The reductions are 3 (1920 / 640), 7.5 (1920 / 256) and 4 (1920 / 480), the same on both axes,
// so whole and fractional steps are both covered.
const Case kCases[] = {
    {"Rgb24Bilinear1920x1080To640x360", 3, AV_PIX_FMT_BGR24, SWS_BILINEAR, 3, 640, 360},
    {"Rgb24Bilinear1920x1080To256x144", 3, AV_PIX_FMT_BGR24, SWS_BILINEAR, 3, 256, 144},
    {"Rgb32Bilinear1920x1080To640x360", 4, AV_PIX_FMT_BGRA, SWS_BILINEAR, 4, 640, 360},
    {"Rgb32Bilinear1920x1080To256x144", 4, AV_PIX_FMT_BGRA, SWS_BILINEAR, 4, 256, 144},
    {"PlaneArea1920x1080To640x360", 1, AV_PIX_FMT_GRAY8, SWS_AREA, 1, 640, 360},
    {"PlaneArea1920x1080To480x270", 1, AV_PIX_FMT_GRAY8, SWS_AREA, 1, 480, 270},
};

// A picture with smooth areas, edges and noise, like a camera frame.
std::vector<std::uint8_t> Picture(int pitch)
{
    std::vector<std::uint8_t> bytes(std::size_t(pitch) * kSrcHeight);
    // The fixed seed gives both sides of a case identical pictures.
    std::mt19937 random(7);
    // i counts bytes, not pixels, and sums above 255 wrap. At y = 0, i = 64 the ramp gives 192 / 7
    // = 27 and the checkerboard adds 60, so with noise of 0 to 15 the byte lies between 87 and
    // 102.
    for (int y = 0; y < kSrcHeight; ++y)
        for (int i = 0; i < pitch; ++i)
            bytes[std::size_t(y) * pitch + i] = std::uint8_t((i * 3 + y) / 7 + ((i / 64 + y / 64) % 2) * 60 + random() % 16);
    return bytes;
}

void Ours(benchmark::State& state, const Case& c)
{
    const int srcPitch = kSrcWidth * c.bytesPerPixel;
    const int dstPitch = c.dstWidth * c.bytesPerPixel;
    const std::vector<std::uint8_t> src = Picture(srcPitch);
    std::vector<std::uint8_t> dst(std::size_t(dstPitch) * c.dstHeight);
    for (auto _ : state) {
        // The steps are source pixels per destination pixel; the cast keeps the fraction, as 1920
        // / 256 must give 7.5 and not 7.
        ScaleImage(dst.data(), c.dstWidth, c.dstHeight, dstPitch, c.format, src.data(), kSrcWidth, kSrcHeight,
                   srcPitch, c.format, 0.0, double(kSrcWidth) / c.dstWidth, 0.0, double(kSrcHeight) / c.dstHeight, 1,
                   nullptr);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}

void Reference(benchmark::State& state, const Case& c)
{
    const int srcPitch = kSrcWidth * c.bytesPerPixel;
    const int dstPitch = c.dstWidth * c.bytesPerPixel;
    const std::vector<std::uint8_t> src = Picture(srcPitch);
    std::vector<std::uint8_t> dst(std::size_t(dstPitch) * c.dstHeight);
    SwsContext* context = sws_getContext(kSrcWidth, kSrcHeight, c.swsFormat, c.dstWidth, c.dstHeight, c.swsFormat,
                                         c.swsFlags, nullptr, nullptr, nullptr);
    // Returning here leaks nothing, since there is no context to free.
    if (!context) {
        state.SkipWithError("libswscale refused the conversion");
        return;
    }
    const std::uint8_t* srcPlanes[] = {src.data()};
    std::uint8_t* dstPlanes[] = {dst.data()};
    for (auto _ : state) {
        sws_scale(context, srcPlanes, &srcPitch, 0, kSrcHeight, dstPlanes, &dstPitch);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
}

// The variable exists for its initialiser's side effect: the benchmarks must be registered before
// main runs them.
const bool kRegistered = [] {
    for (const Case& c : kCases) {
        // The endings "/ours" and "/reference" after an equal base name are what the ratio
        // reporter pairs on.
        benchmark::RegisterBenchmark((std::string(c.name) + "/ours").c_str(), Ours, c)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string(c.name) + "/reference").c_str(), Reference, c)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

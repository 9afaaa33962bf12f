// 1920x1080 conversions to I420 against libyuv, and a 32-bit turn-and-halve against pixman's bilinear
// affine transform, on the same pictures in the same run.
#include "pixelmap/affine/affine.h"
#include "pixelmap/yv12_rows.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Both sides are even, so the halved chroma planes come out exact: 2,073,600 bytes of Y, and 960 x
// 540 = 518,400 bytes each of U and V.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<std::uint8_t> noise(std::size_t bytes)
{
    std::vector<std::uint8_t> v(bytes);
    // The seed is fixed, so each call with the same size returns the same bytes. Both sides of a
    // pair can make their own source and still convert the same picture.
    std::mt19937 random(7);
    for (auto& b : v) b = std::uint8_t(random());
    return v;
}

struct I420 {
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(kWidth * kHeight);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(kWidth * kHeight / 4);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(kWidth * kHeight / 4);
};

// Bytes is the average size of a source pixel: 3 and 4 for the RGB formats, 2 for the packed YUV
// ones, where four bytes hold two pixels. A source row is thus 5,760, 7,680 or 3,840 bytes long.
template <int Bytes>
void ours(benchmark::State& state, pixelmap::RowsToYV12Fn convert)
{
    const auto src = noise(std::size_t(kWidth) * kHeight * Bytes);
    I420 out;
    for (auto _ : state) {
        convert(out.y.data(), out.u.data(), out.v.data(), src.data(), kHeight, kWidth, kWidth, kWidth, kWidth * Bytes);
        benchmark::DoNotOptimize(out.y.data());
    }
}

using LibyuvToI420 = int (*)(const std::uint8_t*, int, std::uint8_t*, int, std::uint8_t*, int, std::uint8_t*, int, int, int);

template <int Bytes>
void reference(benchmark::State& state, LibyuvToI420 convert)
{
    const auto src = noise(std::size_t(kWidth) * kHeight * Bytes);
    I420 out;
    for (auto _ : state) {
        // libyuv takes a stride after each plane. The rows of U and V are 960 bytes apart, half of
        // those of Y.
        convert(src.data(), kWidth * Bytes, out.y.data(), kWidth, out.u.data(), kWidth / 2, out.v.data(), kWidth / 2,
                kWidth, kHeight);
        benchmark::DoNotOptimize(out.y.data());
    }
}

const bool kConversionsRegistered = [] {
    // The lambdas passed to add fix the pixel size and the converter, leaving a function that
    // takes just the state. A pair must use the same Bytes on both sides, or the two would read
    // sources of different lengths.
    const auto add = [](const char* name, auto fn) { benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond); };
    add("rgb24_to_i420/ours", [](benchmark::State& s) { ours<3>(s, pixelmap::Rgb24RowsToYV12); });
    add("rgb24_to_i420/reference", [](benchmark::State& s) { reference<3>(s, libyuv::RGB24ToI420); });
    add("rgb32_to_i420/ours", [](benchmark::State& s) { ours<4>(s, pixelmap::Rgb32RowsToYV12); });
    add("rgb32_to_i420/reference", [](benchmark::State& s) { reference<4>(s, libyuv::ARGBToI420); });
    add("yuy2_to_i420/ours", [](benchmark::State& s) { ours<2>(s, pixelmap::Yuy2RowsToYV12); });
    add("yuy2_to_i420/reference", [](benchmark::State& s) { reference<2>(s, libyuv::YUY2ToI420); });
    add("uyvy_to_i420/ours", [](benchmark::State& s) { ours<2>(s, pixelmap::UyvyRowsToYV12); });
    add("uyvy_to_i420/reference", [](benchmark::State& s) { reference<2>(s, libyuv::UYVYToI420); });
    return true;
}();

// Turned by 30 degrees and halved: a 1920x1080 source into a 960x540 destination about its middle.
constexpr double kAngle = 30 * M_PI / 180;
constexpr int kHalfW = kWidth / 2, kHalfH = kHeight / 2;

void affineOurs(benchmark::State& state)
{
    auto src = noise(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> dst(std::size_t(kHalfW) * kHalfH * 4);
    // The fourth value is the distance between rows in bytes: 7,680 in the source and 3,840 in the
    // destination.
    const pixelmap::affine::Buffer s{src.data(), kWidth, kHeight, kWidth * 4, 4};
    const pixelmap::affine::Buffer d{dst.data(), kHalfW, kHalfH, kHalfW * 4, 4};
    for (auto _ : state) {
        // The angle, the factor 2.0 and the source's middle have to agree with the matrix in
        // affineReference, which is worked out from the same constants.
        pixelmap::affine::AffineTransformBuffer(d, s, kAngle, 2.0, 2.0, kWidth / 2.0, kHeight / 2.0);
        benchmark::DoNotOptimize(dst.data());
    }
}

void affineReference(benchmark::State& state)
{
    auto src = noise(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> dst(std::size_t(kHalfW) * kHalfH * 4);
    // pixman works directly on the memory it is given, so both vectors have to outlive the two
    // images.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight,
                                                      reinterpret_cast<std::uint32_t*>(src.data()), kWidth * 4);
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_x8r8g8b8, kHalfW, kHalfH,
                                                      reinterpret_cast<std::uint32_t*>(dst.data()), kHalfW * 4);
    // The same mapping as ours: source = [a b c; d e f] x destination.
    const double a = 2 * std::cos(kAngle), b = -2 * std::sin(kAngle), d = 2 * std::sin(kAngle), e = 2 * std::cos(kAngle);
    // c and f are chosen so that the middle of the destination, (480, 270), lands on the middle of
    // the source, (960, 540). With a = 1.732 and b = -1, c is 960 - 831.4 + 270 = 398.6. With d =
    // 1 and e = 1.732, f is 540 - 480 - 467.7 = -407.7.
    const double c = kWidth / 2.0 - kHalfW / 2.0 * a - kHalfH / 2.0 * b;
    const double f = kHeight / 2.0 - kHalfW / 2.0 * d - kHalfH / 2.0 * e;
    pixman_transform_t transform;
    // The identity supplies the last row, 0 0 1, which keeps the mapping affine. The two rows
    // above it are replaced below, in 16.16 fixed point.
    pixman_transform_init_identity(&transform);
    transform.matrix[0][0] = pixman_double_to_fixed(a);
    transform.matrix[0][1] = pixman_double_to_fixed(b);
    transform.matrix[0][2] = pixman_double_to_fixed(c);
    transform.matrix[1][0] = pixman_double_to_fixed(d);
    transform.matrix[1][1] = pixman_double_to_fixed(e);
    transform.matrix[1][2] = pixman_double_to_fixed(f);
    // pixman's transform leads from destination to source, which is why the matrix doubles lengths
    // although the picture is halved.
    pixman_image_set_transform(source, &transform);
    // Without this pixman would take the nearest pixel, which is less work than blending four.
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    for (auto _ : state) {
        // The destination's corner (0, 0) maps to about (398.6, -407.7), above the source. pixman
        // treats such places as transparent black by default, so part of the output is filled
        // without reading the source.
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kHalfW, kHalfH);
        benchmark::DoNotOptimize(dst.data());
    }
    // This frees pixman's image objects. The pixels belong to the vectors.
    pixman_image_unref(source);
    pixman_image_unref(target);
}

BENCHMARK(affineOurs)->Name("affine_turn_and_halve_32/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(affineReference)->Name("affine_turn_and_halve_32/reference")->Unit(benchmark::kMicrosecond);

}  // namespace

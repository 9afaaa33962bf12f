// Conversions of planar 4:2:0 pictures (YV12 or I420) into 24-bit RGB, packed 4:2:2 YUY2 and I420,
// each in a portable form and an SSE2 form; the CPU feature word picks one per process.
//
// Chroma planes hold (width / 2) x (height / 2) samples. A last odd column or row takes the chroma of
// the pair before it; a picture one pixel wide or high has no chroma and converts as grey.
// A negative height writes the destination rows bottom-up, as a DIB stores them.
#pragma once

#include <cstdint>

namespace encodrix {

// The three planes of a source picture, with their pitches.
struct PlanarPicture {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;  // Cb
    const std::uint8_t* v = nullptr;  // Cr
    int yPitch = 0;
    int uPitch = 0;
    int vPitch = 0;
};

inline constexpr std::uint32_t kCpuFeatureMask = 0x17808010;  // TSC, CMOV, MMX, SSE, SSE2, HTT
inline constexpr std::uint32_t kCpuSse2 = 0x04000000;

// EDX of CPUID leaf 1 masked with kCpuFeatureMask, read once per process (the tables below are built
// with it).
std::uint32_t GetCpuFeatures();

// Blue, green, red bytes per pixel.
void PlanarToRgb24(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height);
// Y0 U Y1 V per two pixels.
void PlanarToYuy2(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height);
// One block: the luma plane (pitch dstPitch), then U and V (pitch dstPitch / 2).
void PlanarToI420(std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width, int height);

// The forms themselves, for tests and benchmarks; `features` selects as the dispatch does.
void PlanarToRgb24With(std::uint32_t features, std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width,
                       int height);
void PlanarToYuy2With(std::uint32_t features, std::uint8_t* dst, int dstPitch, const PlanarPicture& src, int width,
                      int height);

}  // namespace encodrix

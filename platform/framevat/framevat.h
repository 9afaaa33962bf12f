// The video DIB library's image as the system uses it: a small image type with its pixels in one
// block, created and freed by the library (libFramevat.so).
#pragma once

#include <cstdint>

struct OmbrImage {
    std::uint32_t bitsPerPixel = 0;  // 12 (YV12 planes), 16, 24 or 32
    std::uint32_t format = 0;        // 1 YV12 planes, 2 RGB 5-6-5, 3 RGB24, 4 RGB32
    std::uint32_t sampleBits = 8;    // bits of one colour sample; always 8
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;         // bytes from one row to the next (the Y plane's for YV12)
    void* pixels = nullptr;
};

namespace framevat {

inline constexpr int kOk = 0;
inline constexpr int kFailed = -1;
inline constexpr int kNotAvailable = -2;

// The library's entries, in the order the toolkit binds them.
#define FRAMEVAT_ENTRIES(X)                                                                              \
    X(OmbrCreate) X(OmbrCreate0) X(OmbrFree) X(Dib2Ombr) X(Ombr2Dib) X(OmbrFillColor) X(OmbrGetInfo)        \
    X(OmbrLockData) X(OmbrUnlockData) X(OmbrResize) X(OmbrResizeFit) X(OmbrClone) X(OmbrCopy) X(OmbrBlt)    \
    X(OmbrComposition1) X(OmbrComposition3) X(OmbrComposition_s) X(OmbrSetAlphaS) X(OmbrSetAlpha)          \
    X(OMBRWarpPerspectiveQ) X(OmbrBlur) X(OmbrDrawToHDC) X(OMBRRotate3D)

// A new zero-filled image of 12, 16, 24 or 32 bits per pixel stored in *image; kOk or kFailed.
using OmbrCreate0Fn = int (*)(int width, int height, int bitsPerPixel, OmbrImage** image);
// Frees the image whose address *image holds and sets *image to null.
using OmbrFreeFn = int (*)(OmbrImage** image);
// The entries nothing in the system calls yet answer kNotAvailable.
using OmbrEntryFn = int (*)();

inline constexpr const char* kLibraryFileName = "libFramevat.so";

}  // namespace framevat

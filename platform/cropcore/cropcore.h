// The crop-and-scale engine: pixel buffers described by an ImageDesc, and a scale of one
// rectangle of a picture into a rectangle of another (libswscale). Rows are taken as they lie in
// memory; which row is the top of the picture is the caller's business.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

namespace cropcore {

// Picture kinds: packed RGB24 and RGB32, planar YV12 (Y, V, U) and I420 (Y, U, V), packed YUY2.
enum ImageKind : std::int32_t { kRgb24 = 1, kRgb32 = 2, kYv12 = 3, kYuy2 = 4, kI420 = 5 };

constexpr bool IsPlanar(std::int32_t kind) { return kind == kYv12 || kind == kI420; }

// A picture. `pitch` is the bytes of a row (of the luma plane for planar kinds, whose two chroma
// planes of pitch / 2 and height / 2 follow it).
struct ImageDesc {
    std::uint8_t* data = nullptr;
    std::int32_t bitCount = 0;
    std::int32_t pitch = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t kind = 0;
    std::int32_t reserved = 0;
};

// How ImageCropScale samples: the first field chooses the filter.
struct CropScaleParams {
    std::int32_t method = 2;  // 1 nearest, 2 bilinear, 3 bicubic
    std::int32_t reserved[7] = {};
};

// The bytes a picture of this pitch, height and kind takes.
std::int64_t ImageBytes(const ImageDesc& desc);

// Allocates the picture's buffer (zeroed) from its pitch, height and kind; 0 on success.
int ImageBufferAlloc(ImageDesc* desc, int flags);
// Frees the buffer (nothing without one).
void ImageBufferFree(ImageDesc* desc);
// Fills `destRect` of `dest` with `sourceRect` of `source` scaled to fit; both pictures of one
// kind. 0 on success; nonzero for rectangles outside their pictures, empty ones or other kinds.
int ImageCropScale(ImageDesc* dest, const ImageDesc* source, const CropScaleParams* params, const win::RECT* destRect,
                   const win::RECT* sourceRect);

}  // namespace cropcore

/*
 * Scales a rectangle of one picture into a rectangle of another with libswscale, without
 * converting between picture kinds. ImageCropScale refuses bad input first, then fetches a scaler
 * for the two sizes, and PlanesAt turns both rectangles into the plane pointers and strides that
 * sws_scale reads and writes. The buffer functions share ImageBytes, so an allocation matches the
 * plane layout that PlanesAt walks.
 */
#include "platform/cropcore/cropcore.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdlib>
#include <cstring>

namespace cropcore {
namespace {

// YV12 and I420 map to one format because they differ just in the order of the chroma planes,
// which PlanesAt settles by swapping pointers. AV_PIX_FMT_NONE marks an unknown kind, and callers
// test for it.
AVPixelFormat PixelFormatOf(std::int32_t kind)
{
    switch (kind) {
    case kRgb24:
        return AV_PIX_FMT_BGR24;
    case kRgb32:
        return AV_PIX_FMT_BGRA;
    case kYv12:
    case kI420:
        return AV_PIX_FMT_YUV420P;
    case kYuy2:
        return AV_PIX_FMT_YUYV422;
    default:
        return AV_PIX_FMT_NONE;
    }
}

int SwsMethod(std::int32_t method)
{
    switch (method) {
    case 1:
        return SWS_POINT;
    case 3:
        return SWS_BICUBIC;
    default:
        return SWS_BILINEAR;
    }
}

// The right and bottom edges are exclusive, so they may equal the width and height, while an empty
// rectangle fails.
bool Inside(const ImageDesc& desc, const win::RECT& rect)
{
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom && rect.right <= desc.width &&
           rect.bottom <= desc.height;
}

// The plane pointers and strides of `rect` inside a picture; planar rectangles start on even
// columns and rows (chroma is shared by 2 x 2 pixels), YUY2 ones on even columns.
void PlanesAt(const ImageDesc& desc, win::RECT rect, std::uint8_t* planes[4], int strides[4])
{
    const std::ptrdiff_t pitch = desc.pitch;
    if (IsPlanar(desc.kind)) {
        rect.left &= ~1;
        rect.top &= ~1;
        const std::ptrdiff_t chromaPitch = pitch / 2;
        // With pitch 640 and height 480, the first chroma plane starts at byte 307200 and the
        // second at 307200 + 320 * 240 = 384000.
        std::uint8_t* first = desc.data + pitch * desc.height;
        std::uint8_t* second = first + chromaPitch * (desc.height / 2);
        // YV12 keeps V before U.
        std::uint8_t* u = desc.kind == kI420 ? first : second;
        std::uint8_t* v = desc.kind == kI420 ? second : first;
        // A rectangle at left 5, top 3 has been moved to 4, 2, so with pitch 640 the chroma offset
        // is 320 * 1 + 2 = 322.
        const std::ptrdiff_t chromaOffset = chromaPitch * (rect.top / 2) + rect.left / 2;
        planes[0] = desc.data + pitch * rect.top + rect.left;
        planes[1] = u + chromaOffset;
        planes[2] = v + chromaOffset;
        strides[0] = int(pitch);
        strides[1] = strides[2] = int(chromaPitch);
    } else {
        // Two YUY2 pixels share one four-byte group, so an odd start would make the scaler take V
        // for U.
        if (desc.kind == kYuy2) rect.left &= ~1;
        planes[0] = desc.data + pitch * rect.top + std::ptrdiff_t(rect.left) * (desc.bitCount / 8);
        strides[0] = int(pitch);
    }
}

// One scaler per thread, kept while the sizes and formats stay the same.
struct ScalerCache {
    ~ScalerCache() { sws_freeContext(context); }
    SwsContext* context = nullptr;
};

}  // namespace

std::int64_t ImageBytes(const ImageDesc& desc)
{
    // Widened to 64 bits before multiplying, so a large pitch and height do not overflow.
    const std::int64_t plane = std::int64_t(desc.pitch) * desc.height;
    return IsPlanar(desc.kind) ? plane + 2 * (std::int64_t(desc.pitch / 2) * (desc.height / 2)) : plane;
}

int ImageBufferAlloc(ImageDesc* desc, int)
{
    if (!desc || desc->pitch <= 0 || desc->height <= 0 || PixelFormatOf(desc->kind) == AV_PIX_FMT_NONE) return -1;
    desc->data = static_cast<std::uint8_t*>(std::calloc(std::size_t(ImageBytes(*desc)), 1));
    return desc->data ? 0 : -1;
}

void ImageBufferFree(ImageDesc* desc)
{
    if (!desc) return;
    std::free(desc->data);
    desc->data = nullptr;
}

int ImageCropScale(ImageDesc* dest, const ImageDesc* source, const CropScaleParams* params, const win::RECT* destRect,
                   const win::RECT* sourceRect)
{
    if (!dest || !source || !params || !destRect || !sourceRect || !dest->data || !source->data) return -1;
    const AVPixelFormat format = PixelFormatOf(source->kind);
    if (format == AV_PIX_FMT_NONE || dest->kind != source->kind) return -2;
    if (!Inside(*source, *sourceRect) || !Inside(*dest, *destRect)) return -3;
    thread_local ScalerCache cache;
    // Returns the same context when nothing changed, otherwise frees it and makes a new one. The
    // result must replace the cached pointer, even when null, because the old context may be gone.
    cache.context = sws_getCachedContext(cache.context, sourceRect->width(), sourceRect->height(), format, destRect->width(),
                                         destRect->height(), format, SwsMethod(params->method) | SWS_ACCURATE_RND, nullptr,
                                         nullptr, nullptr);
    if (!cache.context) return -4;
    std::uint8_t* from[4] = {};
    std::uint8_t* to[4] = {};
    int fromStrides[4] = {};
    int toStrides[4] = {};
    PlanesAt(*source, *sourceRect, from, fromStrides);
    PlanesAt(*dest, *destRect, to, toStrides);
    const int rows = sws_scale(cache.context, from, fromStrides, 0, sourceRect->height(), to, toStrides);
    return rows > 0 ? 0 : -5;
}

}  // namespace cropcore

// Two frames of a media object woven into one interlaced YV12 picture, as when 60 frames a second
// become 30 interlaced ones.
#include "engine/lorvanta.h"
#include "engine/transcoder.h"
#include "pixelmap/fit_aspect.h"
#include "pixelmap/rastrum.h"
#include "platform/win/dib.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// In video-range YCbCr, black is luma 16 with both chroma values at the neutral 128.
constexpr std::uint8_t kBlackLuma = 16;
constexpr std::uint8_t kBlackChroma = 128;

// The YV12 surface handed out to callers; remade when a call asks for another size.
struct KeptSurface {
    std::mutex lock;
    // Owned by this record: callers receive the bare pointer, which stays good only until a call
    // asks for another size.
    ddraw::IDirectDrawSurface* surface = nullptr;
    int width = 0;
    int height = 0;
};

KeptSurface& keptSurface()
{
    static KeptSurface kept;
    return kept;
}

// The caller must hold kept.lock. The same size gives the same surface again, so a later picture
// overwrites an earlier one; another size releases the old surface before a new one is made.
ddraw::IDirectDrawSurface* surfaceOfSize(KeptSurface& kept, int width, int height)
{
    if (kept.surface && (kept.width != width || kept.height != height)) {
        kept.surface->Release();
        kept.surface = nullptr;
    }
    if (!kept.surface) {
        kept.surface = DDCreateYv12Surface(width, height, 1);
        // The size is noted even when creation failed; the null surface alone makes the next call
        // try again.
        kept.width = width;
        kept.height = height;
    }
    return kept.surface;
}

// A YV12 picture held in a locked packed DIB: the luma plane, then the two chroma planes.
class Yv12Dib {
public:
    // A failed allocation or lock, or a block that is too small, leaves m_pixels null. The
    // constructor reports nothing itself, so valid() must be asked before the pixels are touched.
    Yv12Dib(int width, int height) : m_width(width), m_height(height), m_block(CreateDIB(width, height, 12))
    {
        auto* start = static_cast<std::uint8_t*>(win::GlobalLock(m_block));
        if (!start) return;
        // The block's size includes the bitmap header, which is taken off to get the room left for
        // the planes.
        m_bytes = win::GlobalSize(m_block) - sizeof(win::BITMAPINFOHEADER);
        m_pixels = start + sizeof(win::BITMAPINFOHEADER);
        if (lumaBytes() + 2 * chromaBytes() > m_bytes) m_pixels = nullptr;
    }
    ~Yv12Dib()
    {
        if (m_pixels) win::GlobalUnlock(m_block);
        win::GlobalFree(m_block);
    }
    Yv12Dib(const Yv12Dib&) = delete;
    Yv12Dib& operator=(const Yv12Dib&) = delete;

    bool valid() const { return m_pixels != nullptr; }
    win::HGLOBAL block() const { return m_block; }
    std::uint8_t* pixels() const { return m_pixels; }
    std::size_t bytes() const { return lumaBytes() + 2 * chromaBytes(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t lumaBytes() const { return std::size_t(m_width) * m_height; }
    // Each chroma plane has half the width and half the height, rounded down: 720 x 480 gives
    // 345600 luma bytes and 86400 for each chroma plane, 518400 in all.
    std::size_t chromaBytes() const { return std::size_t(m_width / 2) * (m_height / 2); }

    void fillBlack()
    {
        std::memset(m_pixels, kBlackLuma, lumaBytes());
        // The two chroma planes lie back to back, so one fill covers both.
        std::memset(m_pixels + lumaBytes(), kBlackChroma, 2 * chromaBytes());
    }

private:
    int m_width;
    int m_height;
    win::HGLOBAL m_block;
    std::uint8_t* m_pixels = nullptr;
    std::size_t m_bytes = 0;
};

// Draws the frame into the picture, letterboxed to the frame's shape seen through the box
// (aspectX : aspectY when both are given, else the picture's own size).
bool drawFrame(const MapDib& frame, Yv12Dib& picture, int aspectX, int aspectY)
{
    // Blackening the whole picture first is what makes the bars, since only the fitted rectangle
    // is drawn over afterwards.
    picture.fillBlack();
    win::RECT destination{0, 0, picture.width(), picture.height()};
    const win::RECT source{0, 0, int(frame.width), int(frame.height)};
    // A box with only one side given counts as not given.
    const bool boxGiven = aspectX != 0 && aspectY != 0;
    win::RECT* adjusted = nullptr;
    win::RECT* unused = nullptr;
    pixelmap::FitAspectRect(false, &destination, &source, adjusted, unused, frame.aspectX, frame.aspectY,
                            boxGiven ? aspectX : picture.width(), boxGiven ? aspectY : picture.height());
    const auto kind = MapKind(frame.kind);
    // A frame already in YV12 needs no conversion and is resized straight into the fitted
    // rectangle.
    if (frame.layout == MapLayoutYV12) {
        return YV12ResizetoYV12Map(picture.block(), MapKindHDib, 0, &destination, frame.object, kind, 0, nullptr, 1);
    }
    // An RGB frame is scaled to the fitted size first, then converted.
    win::HGLOBAL scaled = CreateDIB(destination.width(), destination.height(), 24);
    // The chain stops at the first step that fails, so a null block is never drawn into, and the
    // result is true only when scaling and conversion both worked.
    const bool drawn = scaled && ResizeMap(scaled, MapKindHDib, 0, nullptr, frame.object, kind, 0, nullptr, 1) &&
                       NotYV12toYV12Map(picture.block(), MapKindHDib, 0, &destination, scaled, MapKindHDib, 0,
                                        nullptr, MapLayoutRgb24);
    win::GlobalFree(scaled);
    return drawn;
}

// The odd rows of each plane of `second` copied over those of `first`.
void weaveOddRows(Yv12Dib& first, const Yv12Dib& second)
{
    // Rows count from 0 and lie exactly width bytes apart, without padding. For a height of 480,
    // rows 1, 3 and so on to 479 are copied, 240 in all, and the even rows keep the first frame.
    const auto weave = [](std::uint8_t* to, const std::uint8_t* from, int width, int height) {
        for (int row = 1; row < height; row += 2) {
            std::memcpy(to + std::size_t(row) * width, from + std::size_t(row) * width, std::size_t(width));
        }
    };
    // The first picture's size is used for both, so the two must be equally large.
    const int width = first.width(), height = first.height();
    weave(first.pixels(), second.pixels(), width, height);
    // The chroma planes are woven by their own rows, so that the colour of a row comes from the
    // same frame as its luma field: 240 chroma rows take 120 from the second picture.
    const std::size_t planes[] = {first.lumaBytes(), first.lumaBytes() + first.chromaBytes()};
    for (const std::size_t offset : planes) {
        weave(first.pixels() + offset, second.pixels() + offset, width / 2, height / 2);
    }
}

// Copies the picture into the surface as one block of bytes.
bool copyToSurface(ddraw::IDirectDrawSurface* surface, const Yv12Dib& picture)
{
    ddraw::DDSURFACEDESC desc;
    // A failed lock returns before the unlock, so Unlock only follows a Lock that worked.
    if (win::Failed(surface->Lock(nullptr, &desc, ddraw::DDLOCK_WAIT, nullptr))) return false;
    const std::size_t room = std::size_t(desc.lPitch) * desc.dwHeight;
    std::memcpy(desc.lpSurface, picture.pixels(), std::min(room, picture.bytes()));
    surface->Unlock(nullptr);
    return true;
}

// The frame at `ms` drawn into `picture`.
bool readFrame(CStreamSource* object, MapDib* record, win::DWORD ms, Yv12Dib& picture, int aspectX, int aspectY)
{
    win::HRESULT result = win::E_FAIL;
    // The image object comes back as the return value and is put into the record because drawFrame
    // reads it from there. A null object is what counts as failure; the separate result code is
    // not consulted.
    record->object = object->GetVideoFrameData(ms, record, &result);
    return record->object && picture.valid() && drawFrame(*record, picture, aspectX, aspectY);
}

}  // namespace

// Each frame is drawn into a picture of the requested size, then the odd rows of the second
// replace those of the first, so even rows show firstMs and odd rows secondMs. The target is
// changed only after every step has worked; a failure before that leaves it as it was and answers
// E_FAIL. The surface it receives is shared between calls.
extern "C" win::HRESULT MIGetVideoFrameData60To30New(CStreamSource* object, MapDib* target, win::DWORD firstMs,
                                                     win::DWORD secondMs, int width, int height, int aspectX,
                                                     int aspectY)
{
    if (!object || !target || width <= 0 || height <= 0) return win::E_FAIL;
    win::HRESULT result = win::E_FAIL;
    MapDib* first = CreateNewMapDib();
    MapDib* second = CreateNewMapDib();
    // An exception must not leave a C function, and catching it here also lets both frame records
    // be freed below on success and failure alike.
    try {
        Yv12Dib firstPicture(width, height), secondPicture(width, height);
        if (first && second && readFrame(object, first, firstMs, firstPicture, aspectX, aspectY) &&
            readFrame(object, second, secondMs, secondPicture, aspectX, aspectY)) {
            weaveOddRows(firstPicture, secondPicture);
            KeptSurface& kept = keptSurface();
            // Held while the surface is found, filled and entered in the target, so a parallel
            // call cannot release or overwrite it midway.
            std::lock_guard lock(kept.lock);
            ddraw::IDirectDrawSurface* surface = surfaceOfSize(kept, width, height);
            if (surface && copyToSurface(surface, firstPicture)) {
                ClearMapDibData(target);
                // The reserved fields and the field order come from the first frame, but the size
                // below is that of the woven picture, not of the source frame.
                target->reserved0 = first->reserved0;
                target->reserved1 = first->reserved1;
                target->kind = MapKindDDSurface;
                target->fieldOrder = first->fieldOrder;
                target->ownsObject = 0;  // the engine keeps the surface
                target->layout = MapLayoutYV12;
                target->width = std::uint32_t(width);
                target->height = std::uint32_t(height);
                // The aspect is stored as given: zeros stay zeros, although drawing used the
                // picture's own size in their place.
                target->aspectX = std::uint32_t(aspectX);
                target->aspectY = std::uint32_t(aspectY);
                target->object = surface;
                result = win::S_OK;
            }
        }
    } catch (...) {
        result = win::E_FAIL;
    }
    FreeMapDib(first, 1);
    FreeMapDib(second, 1);
    return result;
}

// Exports that move pixels without the scaler: the affine engine on raw buffers, byte-order swaps,
// colour fills, and right-angle turns of YV12 pictures.
#include "pixelmap/affine/affine.h"
#include "pixelmap/map_pair.h"
#include "pixelmap/rastrum.h"

#include <algorithm>
#include <cstring>

using namespace pixelmap;

namespace {

// (b0, b1, b2, b3) to (b3, b2, b1, 0xFF) for `count` 4-byte pixels.
void swapRow(std::uint8_t* out, const std::uint8_t* in, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i, out += 4, in += 4) {
        // The source bytes are read before any is written, because the one-map BGRAtoARGBMap
        // passes the same row as in and out. The first byte is dropped: (10, 20, 30, 40) becomes
        // (40, 30, 20, 255).
        const std::uint8_t b1 = in[1], b2 = in[2], b3 = in[3];
        out[0] = b3;
        out[1] = b2;
        out[2] = b1;
        out[3] = 0xFF;
    }
}

// The colour as the pixel bytes of `format`; 0 bytes for a format that cannot be filled.
int packColour(int format, std::uint32_t colour, std::uint8_t (&bytes)[4])
{
    const int size = BytesPerPixel(format);
    // An 8-bit plane is turned away whatever its pixel size, so fillView leaves such a map
    // untouched and still answers 1.
    if (format == PixelFormatPlane8) return 0;
    if (size == 0) return 0;
    // Lowest byte first: 0x00112233 gives 33 22 11 00, of which an RGB24 pixel takes 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(colour >> (8 * i));
    return size;  // 16-bit formats take the low 16 bits, RGB24 the low three bytes, RGB32 all four
}

int fillView(MapView& view, std::uint32_t colour)
{
    std::uint8_t bytes[4];
    const int size = packColour(view.format, colour, bytes);
    if (size == 0) return 1;  // nothing to write for this format
    std::uint8_t* row = view.firstRow;
    for (std::uint32_t y = 0; y < view.height; ++y, row += view.rowStep) {
        // Zero is all zero bytes at any pixel size, so the row is cleared in one call. Only width
        // pixels are written, which leaves row padding and pixels beyond the rectangle alone.
        if (colour == 0) {
            std::memset(row, 0, std::size_t(view.width) * size);
            continue;
        }
        std::uint8_t* p = row;
        for (std::uint32_t x = 0; x < view.width; ++x, p += size) std::memcpy(p, bytes, size);
    }
    return 1;
}

// Turns one plane of width x height by 90, 180 or 270 degrees clockwise.
void turnPlane(std::uint8_t* out, const std::uint8_t* in, std::size_t width, std::size_t height, unsigned long angle)
{
    // Both planes are tightly packed, without row padding. After 90 or 270 degrees an output row
    // is height samples long, hence the factor height in those two cases. Samples go straight to
    // their new place, so out and in must not overlap.
    for (std::size_t r = 0; r < height; ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            const std::uint8_t sample = in[r * width + c];
            switch (angle) {
            // In a plane 3 wide and 2 high, the top left sample goes to index 0 * 2 + 1 = 1, the
            // end of the first output row.
            case 90: out[c * height + (height - 1 - r)] = sample; break;
            case 180: out[width * height - 1 - (r * width + c)] = sample; break;
            // 270 degrees: the same top left sample goes to index 2 * 2 + 0 = 4, the start of the
            // last output row.
            default: out[(width - 1 - c) * height + r] = sample; break;
            }
        }
    }
}

}  // namespace

extern "C" void ChangeTwoBuffer(void* dstFirstRow, int dstWidth, int dstHeight, int dstRowStep, int dstFormat,
                                void* srcFirstRow, int srcWidth, int srcHeight, int srcRowStep, int srcFormat,
                                double angleRadians, double scaleX, double scaleY, double centreX, double centreY)
{
    // A negative size would turn into a huge unsigned one in the casts below.
    if (dstWidth < 0 || dstHeight < 0 || srcWidth < 0 || srcHeight < 0) return;  // as ResizeBuffer
    const affine::Buffer dst{static_cast<std::uint8_t*>(dstFirstRow), std::uint32_t(dstWidth), std::uint32_t(dstHeight),
                             dstRowStep, dstFormat};
    const affine::Buffer src{static_cast<std::uint8_t*>(srcFirstRow), std::uint32_t(srcWidth), std::uint32_t(srcHeight),
                             srcRowStep, srcFormat};
    affine::AffineTransformBuffer(dst, src, angleRadians, scaleX, scaleY, centreX, centreY);
}

int BGRAtoARGBMap(void* object, MapKind kind, int param, RastrumRect* rect)
{
    ScopedMapView view(object, kind, param, rect);
    // swapRow steps four bytes per pixel, so any other format is refused before a byte changes.
    if (!view || view->format != PixelFormatRgb32) return 0;
    std::uint8_t* row = view->data;  // storage order: the swap does not care which row is the top
    for (std::uint32_t y = 0; y < view->height; ++y, row += view->pitch) swapRow(row, row, view->width);
    return 1;
}

int BGRAtoARGBMap(void* dstObject, MapKind dstKind, int dstParam, RastrumRect* dstRect, void* srcObject,
                  MapKind srcKind, int srcParam, RastrumRect* srcRect)
{
    return WithMapPair({dstObject, dstKind, dstParam, dstRect}, {srcObject, srcKind, srcParam, srcRect},
                       [](MapView& dst, MapView& src) {
                           if (dst.format != PixelFormatRgb32 || src.format != PixelFormatRgb32) return 0;
                           // Nothing is scaled: the common size is copied from the first row and
                           // column, and the rest of a larger destination keeps its pixels.
                           const std::uint32_t width = std::min(dst.width, src.width);
                           const std::uint32_t height = std::min(dst.height, src.height);
                           for (std::uint32_t y = 0; y < height; ++y)
                               swapRow(dst.firstRow + y * dst.rowStep, src.firstRow + y * src.rowStep, width);
                           return 1;
                       });
}

extern "C" int FillColorToMap(void* object, MapKind kind, int param, RastrumRect* rect, std::uint32_t colour)
{
    ScopedMapView view(object, kind, param, rect);
    // 0 means the map could not be viewed; a format that cannot be filled still counts as success.
    return view ? fillView(*view, colour) : 0;
}

extern "C" int FillColorToMapDib(MapDib record, RastrumRect* rect, std::uint32_t colour)
{
    return FillColorToMap(record.object, MapKind(record.kind), int(record.fieldOrder), rect, colour);
}

win::HRESULT RotateYV12Dib(win::HGLOBAL dst, win::HGLOBAL src, int width, int height, unsigned long angle)
{
    if (!dst || !src) return win::E_FAIL;
    // Checked before the casts to size_t, where a negative size would wrap.
    if (width <= 0 || height <= 0) return win::E_INVALIDARG;
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    // Chroma sizes round down: a 5 x 5 picture has 2 x 2 chroma planes.
    const std::size_t cw = w / 2, ch = h / 2;
    // For 320 x 240 this is 40 + 76800 + 2 * 19200 = 115240 bytes, required of both blocks.
    const std::size_t needed = sizeof(win::BITMAPINFOHEADER) + w * h + 2 * cw * ch;
    if (win::GlobalSize(dst) < needed || win::GlobalSize(src) < needed) return win::E_FAIL;
    auto* out = static_cast<std::uint8_t*>(win::GlobalLock(dst));
    const auto* in = static_cast<const std::uint8_t*>(win::GlobalLock(src));
    // The angle is filtered here because turnPlane treats every value but 90 and 180 as 270.
    if (out && in && (angle == 90 || angle == 180 || angle == 270)) {
        // The headers are skipped, not rewritten: after 90 or 270 degrees the destination's planes
        // are height x width, whatever its header says.
        out += sizeof(win::BITMAPINFOHEADER);
        in += sizeof(win::BITMAPINFOHEADER);
        turnPlane(out, in, w, h, angle);
        // The two chroma planes keep their order, so the turn works the same whichever of U and V
        // comes first.
        turnPlane(out + w * h, in + w * h, cw, ch, angle);
        turnPlane(out + w * h + cw * ch, in + w * h + cw * ch, cw, ch, angle);
    }
    // Each block is unlocked only if its own lock succeeded.
    if (in) win::GlobalUnlock(src);
    if (out) win::GlobalUnlock(dst);
    return win::S_OK;
}

#include "pixelmap/view_drawing.h"

#include "scaler/scaler.h"

#include <cstring>
#include <memory>
#include <new>

namespace pixelmap {
namespace {

std::int32_t step32(const MapView& view)
{
    return static_cast<std::int32_t>(view.rowStep);  // a lock refuses pitches beyond 32 bits
}

// Runs one of the scaler's field operations over the view's area. They move whole rows of |pitch|
// bytes, which is right for an area of whole stored rows; a narrower area (a fitted or caller's
// rectangle) would carry its neighbours' pixels along and its last row could run past the storage,
// so such an area is moved through a tight copy of its own pixels.
template <class FieldOperation>
bool onAreaRows(MapView& view, FieldOperation operation)
{
    if (view.wholeRows) {
        operation(view.firstRow, step32(view));
        return true;
    }
    const std::size_t rowBytes = std::size_t(view.width) * BytesPerPixel(view.format);
    if (rowBytes == 0) return true;  // pixels of an unknown size: nothing can be moved
    std::unique_ptr<std::uint8_t[]> area(new (std::nothrow) std::uint8_t[rowBytes * view.height]);
    if (!area) return false;
    for (std::uint32_t r = 0; r < view.height; ++r)
        std::memcpy(area.get() + r * rowBytes, view.firstRow + std::ptrdiff_t(r) * view.rowStep, rowBytes);
    operation(area.get(), static_cast<std::int32_t>(rowBytes));
    for (std::uint32_t r = 0; r < view.height; ++r)
        std::memcpy(view.firstRow + std::ptrdiff_t(r) * view.rowStep, area.get() + r * rowBytes, rowBytes);
    return true;
}

}  // namespace

void DrawView(const MapView& dst, const MapView& src, int mode)
{
    if (dst.width == src.width && dst.height == src.height) {
        ConvertImageFormat(dst.firstRow, step32(dst), dst.format, src.firstRow, step32(src), src.format, dst.width,
                           dst.height);
        return;
    }
    ScaleImage(dst.firstRow, dst.width, dst.height, step32(dst), dst.format, src.firstRow, src.width, src.height,
               step32(src), src.format, 0.0, double(src.width) / dst.width, 0.0, double(src.height) / dst.height,
               mode, nullptr);
}

bool ShiftFieldRows(MapView& view)
{
    return onAreaRows(view, [&](std::uint8_t* firstRow, std::int32_t step) {
        SwapFieldRows(firstRow, view.width, view.height, step);
    });
}

bool DuplicateField(MapView& view, int field)
{
    return onAreaRows(view, [&](std::uint8_t* firstRow, std::int32_t step) {
        DuplicateFieldRows(firstRow, view.width, view.height, step, field);
    });
}

}  // namespace pixelmap

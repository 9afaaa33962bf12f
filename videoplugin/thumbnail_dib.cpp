/*
 * Makes, tests and converts thumbnail bitmaps held as packed DIBs in global memory blocks. The
 * functions that read an existing block do so through a scoped lock, which checks the layout once
 * and unlocks on every return path. Blocks returned from here are unlocked and belong to the
 * caller.
 */
#include "videoplugin/thumbnail_dib.h"

#include "pixelmap/rastrum.h"
#include "platform/win/dib.h"
#include "platform/win/types.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace vidassist {
namespace {

// Reads the DIB in a block while it is locked.
class LockedDib {
public:
    explicit LockedDib(win::HGLOBAL block) : m_block(block)
    {
        const void* data = block ? win::GlobalLock(block) : nullptr;
        // The block's real size goes in with the data, so the header is judged against the memory
        // that is there. Without a lock the layout stays empty, which callers see as a null
        // layout().
        if (data) m_layout = win::InspectPackedDib(data, win::GlobalSize(block));
        m_locked = data != nullptr;
    }
    ~LockedDib()
    {
        if (m_locked) win::GlobalUnlock(m_block);
    }
    LockedDib(const LockedDib&) = delete;
    LockedDib& operator=(const LockedDib&) = delete;

    // The pointer is into this object, so it must not be used after the LockedDib is gone.
    const win::DibLayout* layout() const { return m_layout ? &*m_layout : nullptr; }

private:
    win::HGLOBAL m_block;
    bool m_locked = false;
    std::optional<win::DibLayout> m_layout;
};

constexpr int kBrightByte = 24;

bool isBright(const std::uint8_t* pixel)
{
    return pixel[0] > kBrightByte || pixel[1] > kBrightByte || pixel[2] > kBrightByte;
}

}  // namespace

win::HGLOBAL MakeDib24(int width, int height)
{
    return CreateDIB(width, height, 24);
}

int IsDibBlack(win::HGLOBAL image)
{
    LockedDib dib(image);
    const win::DibLayout* layout = dib.layout();
    // A null block answers 1 too, so takeSnapshot moves on to its next position when drawing
    // failed. A 32-bit block also counts as black until it is converted.
    if (!layout || layout->bitCount != 24) return 1;
    // 160 x 90 gives 14400 * 5 / 100 = 720, so the 720th bright pixel ends the scan; 19 pixels
    // give 95 / 100 = 0. The 64-bit product keeps large sizes from overflowing.
    const std::int64_t threshold = std::int64_t(layout->width) * layout->height * 5 / 100;
    if (threshold == 0) return 0;
    std::int64_t bright = 0;
    for (int y = 0; y < layout->height; ++y) {
        const std::uint8_t* pixel = layout->pixels() + std::size_t(y) * layout->stride;
        for (int x = 0; x < layout->width; ++x, pixel += 3) {
            if (isBright(pixel) && ++bright >= threshold) return 0;
        }
    }
    return 1;
}

int IsDib32(win::HGLOBAL image)
{
    LockedDib dib(image);
    return dib.layout() && dib.layout()->bitCount == 32 ? 1 : 0;
}

win::HGLOBAL ConvertDib32To24(win::HGLOBAL image)
{
    LockedDib source(image);
    const win::DibLayout* from = source.layout();
    if (!from || from->bitCount != 32) return nullptr;
    const std::size_t stride = win::DibRowStride(from->width, 24);
    const std::size_t imageBytes = stride * std::size_t(from->height);
    win::HGLOBAL converted = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT,
                                              sizeof(win::BITMAPINFOHEADER) + imageBytes);
    auto* out = static_cast<std::uint8_t*>(win::GlobalLock(converted));
    if (!out) {
        win::GlobalFree(converted);
        return nullptr;
    }
    win::BITMAPINFOHEADER header;
    header.biWidth = from->header->biWidth;
    // A negative height marks top-down rows, so the sign must survive; from->height is the row
    // count.
    header.biHeight = from->header->biHeight;  // the rows keep their order
    header.biBitCount = 24;
    header.biSizeImage = static_cast<win::DWORD>(imageBytes);
    header.biXPelsPerMeter = from->header->biXPelsPerMeter;
    header.biYPelsPerMeter = from->header->biYPelsPerMeter;
    header.biClrUsed = from->header->biClrUsed;
    std::memcpy(out, &header, sizeof header);
    for (int y = 0; y < from->height; ++y) {
        const std::uint8_t* in = from->pixels() + std::size_t(y) * from->stride;
        std::uint8_t* row = out + sizeof header + std::size_t(y) * stride;
        for (int x = 0; x < from->width; ++x) std::memcpy(row + 3 * x, in + 4 * x, 3);
    }
    win::GlobalUnlock(converted);
    return converted;
}

}  // namespace vidassist

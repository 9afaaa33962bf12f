/*
 * Blends a text picture into the lower right corner of frames as white, with the picture's
 * brightness as its opacity. set turns a packed 32-bit DIB into a greyscale mask; apply scales it
 * to the frame and mixes it in. m_mutex guards the mask and m_scaledFor, while the scaled copy is
 * used outside the lock, so apply must not run on two threads at once.
 */
#include "platform/shutterbox/text_overlay.h"

#include "platform/win/dib.h"
#include "platform/win/dib_image.h"

#include <cstring>

namespace shutterbox {
namespace {

constexpr int kMaxSide = 8192;

}  // namespace

bool TextOverlay::set(const void* dib)
{
    if (!dib) return false;
    win::BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    // A negative height marks a DIB stored top row first; the size needs only its magnitude.
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (header.biSize != sizeof header || header.biBitCount != 32 || header.biWidth <= 0 || header.biWidth > kMaxSide ||
        height <= 0 || height > kMaxSide)
        return false;
    const std::size_t length = win::PackedDibSize(header.biWidth, height, 32);
    const QImage picture = win::DibToImage(dib, length);
    // A rejected picture leaves the earlier mask in place.
    if (picture.isNull()) return false;
    std::lock_guard lock(m_mutex);
    m_mask = picture.convertToFormat(QImage::Format_Grayscale8);
    // No frame is -1 high, so the next apply has to scale the new mask.
    m_scaledFor = -1;
    return true;
}

void TextOverlay::clear()
{
    std::lock_guard lock(m_mutex);
    m_mask = QImage();
    m_scaledFor = -1;
}

void TextOverlay::apply(QImage& frame)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mask.isNull()) return;
        // The scaled mask is kept until the frame height changes; at 480 it is 40 pixels high.
        if (m_scaledFor != frame.height()) {
            m_scaledMask = m_mask.scaledToHeight(std::max(1, frame.height() / 12), Qt::SmoothTransformation);
            m_scaledFor = frame.height();
        }
    }
    const int width = std::min(m_scaledMask.width(), frame.width());
    const int height = std::min(m_scaledMask.height(), frame.height());
    const int margin = frame.height() / 40;
    const int left = std::max(0, frame.width() - width - margin), top = std::max(0, frame.height() - height - margin);
    for (int y = 0; y < height; ++y) {
        const uchar* white = m_scaledMask.constScanLine(y);
        uchar* pixel = frame.scanLine(top + y) + std::size_t(left) * 3;
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int a = white[x];
            // Mask 0 keeps the pixel and 255 makes it white; 128 turns 100 into 177.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uchar>((pixel[c] * (255 - a) + 255 * a) / 255);
        }
    }
}

}  // namespace shutterbox

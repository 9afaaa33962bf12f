/*
 * Stores a layer's pixels in a QImage and makes changed copies of it. The bit depth decides which
 * formats may be stored: Stores tells what is accepted as it is, StorageFormat what fresh pixels
 * get. The scaling, cropping, turning and flipping methods compute a new image and pass it to
 * CopyWithPixels, which carries over the attributes and the mask; those that move the layer then
 * correct its position. The source layer stays unchanged.
 */
#include "platform/imaging/qor_layer.h"

#include <QTransform>

#include <cstring>

namespace Canvora {
namespace {

bool validBlock(const PixelBlock& block)
{
    return block.firstRow && block.format == kPixelsBgr && (block.bitsPerPixel == 24 || block.bitsPerPixel == 32)
        && block.area.left < block.area.right && block.area.top < block.area.bottom;
}

// One row of blue-green-red(-alpha) source pixels into a 32-bit layer row (memory order B, G, R,
// A); opaque layers get an alpha of 255 whatever the source's fourth byte holds.
void copyRowInto32(const std::uint8_t* src, int srcBytes, uchar* dst, bool keepAlpha, int count)
{
    auto* out = reinterpret_cast<QRgb*>(dst);
    if (srcBytes == 4) {
        std::memcpy(out, src, static_cast<std::size_t>(count) * 4);
        // The fourth source byte may hold anything, so alpha is forced to 255 for layers without
        // an alpha channel.
        if (!keepAlpha)
            for (int x = 0; x < count; ++x) out[x] |= 0xFF000000u;
        return;
    }
    // Four pixels from three little-endian words (b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3).
    int x = 0;
    // Bytes 10 20 30 40, 50 60 70 80, 90 A0 B0 C0 (hex) load as 40302010, 80706050 and C0B0A090
    // and give the pixels FF302010, FF605040, FF908070 and FFC0B0A0. Each pass reads exactly the
    // 12 bytes of its four pixels, so it never runs past the row.
    for (; x + 4 <= count; x += 4, src += 12) {
        std::uint32_t w[3];
        std::memcpy(w, src, sizeof w);
        out[x] = 0xFF000000u | (w[0] & 0xFFFFFFu);
        out[x + 1] = 0xFF000000u | (w[0] >> 24) | ((w[1] & 0xFFFFu) << 8);
        out[x + 2] = 0xFF000000u | (w[1] >> 16) | ((w[2] & 0xFFu) << 16);
        out[x + 3] = 0xFF000000u | (w[2] >> 8);
    }
    // Takes the zero to three pixels left over: of 10 pixels, the loop above does 8 and this one
    // 2.
    for (; x < count; ++x, src += 3) out[x] = qRgb(src[2], src[1], src[0]);
}

// One row into a 24-bit layer row (memory order B, G, R).
void copyRowInto24(const std::uint8_t* src, int srcBytes, uchar* dst, int count)
{
    if (srcBytes == 3) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * 3);
        return;
    }
    for (int x = 0; x < count; ++x, src += 4, dst += 3) std::memcpy(dst, src, 3);
}

bool isOpaqueStorage(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_BGR888;
}

}  // namespace

QorLayer* QorLayer::Create()
{
    return new QorLayer;
}

QorLayer::~QorLayer()
{
    if (m_mask) m_mask->Release();
}

QImage::Format QorLayer::StorageFormat() const
{
    return m_bitDepth == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}

// A 32-bit layer takes ARGB32 alone; any other depth takes either opaque format, so a decoded
// RGB32 image is kept without conversion.
bool QorLayer::Stores(QImage::Format format) const
{
    return m_bitDepth == 32 ? format == QImage::Format_ARGB32 : isOpaqueStorage(format);
}

bool QorLayer::SetRect(const QorRect& rect)
{
    if (rect.width() < 1 || rect.height() < 1) return false;
    // The new image is built before any member changes, so a failed allocation leaves the old
    // pixels and position in place.
    QImage pixels(rect.width(), rect.height(), StorageFormat());
    if (pixels.isNull()) return false;
    pixels.fill(Qt::black);
    m_pixels = pixels;
    m_left = rect.left;
    m_top = rect.top;
    return true;
}

bool QorLayer::SetBounds(const QorRect& bounds)
{
    if (bounds.width() != m_pixels.width() || bounds.height() != m_pixels.height()) return false;
    m_left = bounds.left;
    m_top = bounds.top;
    return true;
}

QorRect QorLayer::Bounds() const
{
    // Right and bottom are exclusive: a layer 100 wide at left 10 ends at 110.
    return {m_left, m_top, m_left + m_pixels.width(), m_top + m_pixels.height()};
}

void QorLayer::SetAttribute(LayerAttribute attribute, int value)
{
    switch (attribute) {
    // Out-of-range opacity is clamped, so 300 becomes 255 and -5 becomes 0; blend mode and lock
    // are stored as given.
    case LayerAttribute::Opacity: m_opacity = qBound(0, value, 255); break;
    case LayerAttribute::Visible: m_visible = value ? 1 : 0; break;
    case LayerAttribute::BlendMode: m_blendMode = value; break;
    case LayerAttribute::Locked: m_locked = value; break;
    }
}

int QorLayer::Attribute(LayerAttribute attribute) const
{
    switch (attribute) {
    case LayerAttribute::Opacity: return m_opacity;
    case LayerAttribute::Visible: return m_visible;
    case LayerAttribute::BlendMode: return m_blendMode;
    case LayerAttribute::Locked: return m_locked;
    }
    return 0;
}

void QorLayer::SetBitDepth(int bits)
{
    m_bitDepth = bits;
    // Pixels already in a format the new depth accepts are left alone. Going from 32 to 24
    // converts to BGR888 and so drops the alpha channel for good.
    if (!m_pixels.isNull() && !Stores(m_pixels.format())) m_pixels = m_pixels.convertToFormat(StorageFormat());
}

void QorLayer::SetPixels(const QImage& pixels)
{
    if (Stores(pixels.format()))
        m_pixels = pixels;
    else
        m_pixels = pixels.convertToFormat(m_bitDepth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

bool QorLayer::WritePixels(const PixelBlock& block)
{
    if (!validBlock(block) || m_pixels.isNull()) return false;
    const QorRect& a = block.area;
    // Checked against the real pixel size, since the row loop below writes through raw pointers
    // without further tests.
    if (a.left < 0 || a.top < 0 || a.right > m_pixels.width() || a.bottom > m_pixels.height()) return false;
    const int srcBytes = block.bitsPerPixel / 8;
    // Taken from the image and not from m_bitDepth, because a 24-bit layer may hold 32-bit RGB32
    // pixels.
    const int dstBytes = m_pixels.depth() / 8;
    const bool keepAlpha = m_pixels.format() == QImage::Format_ARGB32;
    const std::uint8_t* src = block.firstRow;
    for (int y = a.top; y < a.bottom; ++y, src += block.rowStep) {
        // The block's first row belongs to layer row area.top, not row 0. scanLine detaches shared
        // pixel data, so copies made from this layer earlier keep their old pixels.
        uchar* dst = m_pixels.scanLine(y) + a.left * dstBytes;
        if (dstBytes == 3)
            copyRowInto24(src, srcBytes, dst, a.width());
        else
            copyRowInto32(src, srcBytes, dst, keepAlpha, a.width());
    }
    return true;
}

void QorLayer::SetMaskLayer(QorLayer* mask)
{
    // Retain comes first so that setting the present mask again cannot delete it.
    if (mask) mask->Retain();
    if (m_mask) m_mask->Release();
    m_mask = mask;
}

// Common end of all copying methods. A null image, such as a failed scale, becomes a null result.
QorLayer* QorLayer::CopyWithPixels(const QImage& pixels) const
{
    if (pixels.isNull()) return nullptr;
    auto* copy = new QorLayer;
    // The depth must be set before SetPixels, which uses it to choose the stored format.
    copy->m_bitDepth = m_bitDepth;
    copy->SetPixels(pixels);
    copy->m_left = m_left;
    copy->m_top = m_top;
    copy->m_name = m_name;
    copy->m_opacity = m_opacity;
    copy->m_visible = m_visible;
    copy->m_blendMode = m_blendMode;
    copy->m_locked = m_locked;
    // The mask is shared, not duplicated: both layers hold a reference to the same mask layer, and
    // a change to it shows in both.
    copy->SetMaskLayer(m_mask);
    return copy;
}

QorObject* QorLayer::Clone() const
{
    return CopyWithPixels(m_pixels);
}

QorLayer* QorLayer::ScaledCopy(const ScaleFactors& f) const
{
    if (m_pixels.isNull() || f.numX < 1 || f.denX < 1 || f.numY < 1 || f.denY < 1) return nullptr;
    // Rounds to the nearest pixel: 101 pixels at 1/2 give (101 + 1) / 2 = 51. The 64-bit product
    // cannot overflow before the limits are checked.
    const qint64 width = (static_cast<qint64>(m_pixels.width()) * f.numX + f.denX / 2) / f.denX;
    const qint64 height = (static_cast<qint64>(m_pixels.height()) * f.numY + f.denY / 2) / f.denY;
    if (width < 1 || height < 1 || width > 65535 || height > 65535) return nullptr;
    const Qt::TransformationMode mode = f.method == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    QorLayer* copy = CopyWithPixels(m_pixels.scaled(int(width), int(height), Qt::IgnoreAspectRatio, mode));
    if (copy) {
        // Positions are cut toward zero rather than rounded, so left -5 at 1/2 becomes -2.
        copy->m_left = static_cast<int>(static_cast<qint64>(m_left) * f.numX / f.denX);
        copy->m_top = static_cast<int>(static_cast<qint64>(m_top) * f.numY / f.denY);
    }
    return copy;
}

QorLayer* QorLayer::CroppedCopy(const QorRect& area) const
{
    // Only the part of the area on the layer counts: -10 to 50 becomes 0 to 50. An area wholly
    // outside, or a layer without pixels, ends with no width or height and gives null.
    const QorRect clipped{qMax(area.left, 0), qMax(area.top, 0), qMin(area.right, m_pixels.width()),
                          qMin(area.bottom, m_pixels.height())};
    if (clipped.width() < 1 || clipped.height() < 1) return nullptr;
    QorLayer* copy = CopyWithPixels(m_pixels.copy(clipped.left, clipped.top, clipped.width(), clipped.height()));
    if (copy) {
        // Back from layer to canvas coordinates: cropping at 30 in a layer placed at 20 puts the
        // copy at 50.
        copy->m_left = m_left + clipped.left;
        copy->m_top = m_top + clipped.top;
    }
    return copy;
}

QorLayer* QorLayer::RotatedCopy(int degrees) const
{
    if (m_pixels.isNull()) return nullptr;
    // The platform counts counter-clockwise; a transform on the screen turns clockwise.
    const int a = ((degrees % 360) + 360) % 360;
    if (a == 0) return CopyWithPixels(m_pixels.copy());
    // Quarter turns map each pixel onto exactly one other, so they need no smoothing; other angles
    // do.
    const Qt::TransformationMode mode = a % 90 == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
    return CopyWithPixels(m_pixels.transformed(QTransform().rotate(-a), mode));
}

QorLayer* QorLayer::FlippedCopy() const
{
    return CopyWithPixels(m_pixels.mirrored(false, true));
}

}  // namespace Canvora

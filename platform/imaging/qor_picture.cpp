/*
 * Keeps a picture's layers and properties and flattens them into one image. The layer vector owns
 * one reference to each layer, and layer n sits at index n - 1; Layer does the range check that
 * taking and replacing rely on. Properties pass through size-checked byte copies, and unknown ids
 * in GetProperty go on to the EXIF store. ReadPixels works on the result of Composite, while
 * reading and writing files is left to PictureCodec.
 */
#include "platform/imaging/qor_picture.h"

#include "platform/imaging/picture_codec.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace Canvora {
namespace {

// The buffer may be larger than T but not smaller. Copying bytes avoids any need for the caller's
// buffer to be aligned, and `out` keeps its value on failure.
template <class T>
bool readValue(const PropertyRequest& request, T& out)
{
    if (!request.value || request.size < sizeof(T)) return false;
    std::memcpy(&out, request.value, sizeof(T));
    return true;
}

template <class T>
bool writeValue(PropertyRequest& request, const T& value)
{
    if (!request.value || request.size < sizeof(T)) return false;
    std::memcpy(request.value, &value, sizeof(T));
    return true;
}

// Writes a canvas row (Format_RGB32 or Format_BGR888, both blue first in memory) as
// blue-green-red(-alpha) bytes.
void copyRowOut(const uchar* src, int srcBytes, std::uint8_t* dst, int dstBytes, int count)
{
    if (srcBytes == dstBytes) {
        std::memcpy(dst, src, static_cast<std::size_t>(count) * std::size_t(dstBytes));
        return;
    }
    for (int x = 0; x < count; ++x, src += srcBytes, dst += dstBytes) {
        // Both formats start with blue, green, red, so three bytes carry the colour; a fourth
        // output byte is set to opaque because a 24-bit canvas has none.
        std::memcpy(dst, src, 3);
        if (dstBytes == 4) dst[3] = 0xFF;
    }
}

}  // namespace

QorPicture* QorPicture::Create()
{
    return new QorPicture;
}

QorPicture::~QorPicture()
{
    ClearLayers();
}

void QorPicture::ClearLayers()
{
    for (QorLayer* layer : m_layers) layer->Release();
    m_layers.clear();
    // Back to the value of a new picture, as no layer is left to be the current one.
    m_currentLayer = -1;
}

// Copies the layers themselves, so changing one picture's layers leaves the other's alone. The
// copy gets the decoded thumbnail but not its handle, and starts with an empty undo history and no
// sound file.
QorObject* QorPicture::Clone() const
{
    auto* copy = new QorPicture;
    copy->m_width = m_width;
    copy->m_height = m_height;
    copy->m_bitDepth = m_bitDepth;
    copy->m_format = m_format;
    // The reference that comes with each copy passes to the vector, so no Retain is needed.
    for (QorLayer* layer : m_layers) copy->m_layers.push_back(static_cast<QorLayer*>(Qor0CopyObject(layer)));
    copy->m_currentLayer = m_currentLayer;
    copy->m_editState = m_editState;
    copy->m_saveQuality = m_saveQuality;
    copy->m_saveBits = m_saveBits;
    std::copy(std::begin(m_adjustments), std::end(m_adjustments), copy->m_adjustments);
    copy->m_thumbnail = m_thumbnail;
    copy->m_exif = m_exif;
    return copy;
}

int QorPicture::Load(const LoadOptions& options, const QString& path)
{
    return PictureCodec::Load(*this, options, path);
}

int QorPicture::Save(const QString& path, SaveDurability durability) const
{
    return PictureCodec::Save(*this, path, durability);
}

bool QorPicture::SetCanvasSize(int width, int height)
{
    // Zero is allowed and means an empty canvas, for which Composite returns a null image.
    if (width < 0 || height < 0) return false;
    m_width = width;
    m_height = height;
    return true;
}

QorLayer* QorPicture::Layer(int index) const
{
    return index >= 1 && index <= LayerCount() ? m_layers[index - 1] : nullptr;
}

bool QorPicture::PutLayer(QorLayer* layer, int index)
{
    // An index of count + 1 appends. The current layer number is not shifted by an insertion; that
    // is up to the caller.
    if (!layer || index < 1 || index > LayerCount() + 1) return false;
    layer->Retain();
    m_layers.insert(m_layers.begin() + (index - 1), layer);
    return true;
}

QorLayer* QorPicture::TakeLayer(int index)
{
    QorLayer* layer = Layer(index);
    // No Release here: the vector's reference becomes the caller's, who must release it.
    if (layer) m_layers.erase(m_layers.begin() + (index - 1));
    return layer;
}

QorLayer* QorPicture::ReplaceLayer(int index, QorLayer* layer)
{
    QorLayer* old = Layer(index);
    if (!old || !layer) return nullptr;
    // The vector needs a reference of its own to the new layer, while the old layer's reference
    // goes to the caller unreleased.
    layer->Retain();
    m_layers[index - 1] = layer;
    return old;
}

bool QorPicture::SetThumbnail(QorHandle descriptor)
{
    // The handle is remembered even when the descriptor is then refused, in which case the
    // thumbnail image stays null. The pixels are copied out, so the image does not depend on the
    // block afterwards.
    m_thumbnailHandle = descriptor;
    m_thumbnail = QImage();
    if (!descriptor) return true;
    const auto* d = static_cast<const ThumbnailDescriptor*>(qorHeapLock(descriptor));
    if (!d) return false;
    // The order matters: the block's size is tested before any field is read, and the width is
    // limited to 1024 before it is multiplied by 3.
    bool ok = qorHeapSize(descriptor) >= sizeof(ThumbnailDescriptor) && d->format == kPixelsBgr
        && d->bitsPerPixel == 24 && d->width >= 1 && d->height >= 1 && d->width <= 1024 && d->height <= 1024
        && d->rowBytes >= d->width * 3 && d->firstPixel;
    if (ok) {
        QImage image(int(d->width), int(d->height), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // The source rows are stored bottom-up: with a height of 3, image row 0 comes from
            // source row 2, at 2 * rowBytes. Stepping by rowBytes also skips any padding at the
            // row ends.
            const std::uint8_t* src = d->firstPixel + std::size_t(d->height - 1 - y) * d->rowBytes;
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
        }
        m_thumbnail = image;
    }
    // Reached by accepted and refused descriptors alike, so each successful lock is matched by an
    // unlock.
    qorHeapUnlock(descriptor);
    return ok;
}

bool QorPicture::SetProperty(const PropertyRequest& request)
{
    std::int32_t value = 0;
    switch (request.id) {
    case PropertyId::SaveQuality:
        // A value outside 1 to 100 is refused and the earlier quality stays.
        if (!readValue(request, value) || value < 1 || value > 100) return false;
        m_saveQuality = value;
        return true;
    case PropertyId::SaveBits:
        if (!readValue(request, value)) return false;
        m_saveBits = value;
        return true;
    case PropertyId::Enhanced:
    case PropertyId::Fixed:
    case PropertyId::Adjusted:
        // The three ids are consecutive (500 to 502), so the distance from Enhanced is the array
        // index 0 to 2.
        return readValue(request, m_adjustments[request.id - PropertyId::Enhanced]);
    case PropertyId::Thumbnail: {
        QorHandle handle = nullptr;
        return readValue(request, handle) && SetThumbnail(handle);
    }
    default:
        return false;  // the sound file and the EXIF flag come from the file alone
    }
}

bool QorPicture::GetProperty(PropertyRequest& request) const
{
    switch (request.id) {
    case PropertyId::SaveQuality: return writeValue(request, m_saveQuality);
    case PropertyId::SaveBits: return writeValue(request, m_saveBits);
    case PropertyId::Enhanced:
    case PropertyId::Fixed:
    case PropertyId::Adjusted: return writeValue(request, m_adjustments[request.id - PropertyId::Enhanced]);
    case PropertyId::HasExif: return writeValue(request, std::int32_t{m_exif.Empty() ? 0 : 1});
    case PropertyId::Thumbnail: return writeValue(request, m_thumbnailHandle);
    case PropertyId::SoundFile: {
        // Counts the terminating zero too: a name of 5 characters needs 12 bytes. A smaller buffer
        // gets nothing rather than a cut name.
        const std::size_t bytes = (m_soundFile.size() + 1) * sizeof(char16_t);
        if (m_soundFile.isEmpty() || !request.value || request.size < bytes) return false;
        std::memcpy(request.value, m_soundFile.utf16(), bytes);
        return true;
    }
    default: return m_exif.Get(request);
    }
}

QImage QorPicture::Composite() const
{
    if (m_width < 1 || m_height < 1 || m_layers.empty()) return {};
    // A single visible, fully opaque layer that covers the canvas exactly is returned as it is,
    // which saves drawing and shares the pixel data. ARGB32 layers don't qualify, since their
    // transparent parts must be blended with the black canvas.
    const QorLayer* only = m_layers.size() == 1 ? m_layers.front() : nullptr;
    if (only && only->Attribute(LayerAttribute::Visible) && only->Attribute(LayerAttribute::Opacity) == 255
        && only->Bounds() == QorRect{0, 0, m_width, m_height}
        && (only->Pixels().format() == QImage::Format_RGB32 || only->Pixels().format() == QImage::Format_BGR888))
        return only->Pixels();
    QImage canvas(m_width, m_height, QImage::Format_RGB32);
    if (canvas.isNull()) return {};
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    // Layers are drawn in vector order, so a higher number lies on top of a lower one.
    for (const QorLayer* layer : m_layers) {
        if (!layer->Attribute(LayerAttribute::Visible)) continue;
        // The painter expects 0 to 1: an opacity of 51 becomes 0.2.
        painter.setOpacity(layer->Attribute(LayerAttribute::Opacity) / 255.0);
        const QorRect b = layer->Bounds();
        painter.drawImage(b.left, b.top, layer->Pixels());
    }
    // The painter must let go of the canvas before the image is handed out.
    painter.end();
    return canvas;
}

bool QorPicture::ReadPixels(const PixelBlock& block) const
{
    const QorRect& a = block.area;
    if (!block.firstRow || block.format != kPixelsBgr || (block.bitsPerPixel != 24 && block.bitsPerPixel != 32)
        || a.left < 0 || a.top < 0 || a.right > m_width || a.bottom > m_height || a.left >= a.right
        || a.top >= a.bottom)
        return false;
    // Flattens the whole canvas on each call, however small the area, so one large read costs less
    // than many small ones.
    const QImage canvas = Composite();
    if (canvas.isNull()) return false;
    // Composite may return 24-bit or 32-bit pixels, so the step is taken from the image it gave.
    const int srcBytes = canvas.depth() / 8;
    std::uint8_t* dst = block.firstRow;
    for (int y = a.top; y < a.bottom; ++y, dst += block.rowStep)
        copyRowOut(canvas.constScanLine(y) + a.left * srcBytes, srcBytes, dst, block.bitsPerPixel / 8, a.width());
    return true;
}

}  // namespace Canvora

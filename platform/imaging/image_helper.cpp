/*
 * Carries out DIB calls on global-memory blocks by way of QImage. A block is locked, checked
 * against its size and unlocked again before the call returns; the input block stays with the
 * caller. Results are packed into a new block that the caller has to free, and failures come back
 * as null or 0.
 */
#include "platform/imaging/image_helper.h"

#include "platform/imaging/picture_file.h"
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcImageHelper, "qz.imaging.helper")

namespace {

// The picture of the DIB in the block; a null image when it is malformed.
QImage imageOf(win::HGLOBAL dib)
{
    const void* bits = win::GlobalLock(dib);
    if (!bits) return {};
    // The block can be unlocked right after this, since the image no longer refers to it.
    const QImage image = win::DibToImage(bits, win::GlobalSize(dib));  // a copy of the pixels
    win::GlobalUnlock(dib);
    return image;
}

}  // namespace

win::HGLOBAL IxDibDuplicate(win::HGLOBAL dib)
{
    const void* bits = win::GlobalLock(dib);
    if (!bits) return nullptr;
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(bits, win::GlobalSize(dib));
    // The length comes from the checked layout, not from the block, so spare bytes at the end are
    // left out. A 10 x 10 picture of 24 bits with a 40-byte header has rows of 32 bytes and copies
    // 360.
    win::HGLOBAL copy = layout ? win::GlobalCopy(bits, layout->pixelOffset + layout->imageBytes) : nullptr;
    win::GlobalUnlock(dib);
    return copy;
}

win::HGLOBAL IxDibResampleHQ(win::HGLOBAL dib, int width, int height)
{
    if (width < 1 || height < 1) return nullptr;
    const QImage image = imageOf(dib);
    if (image.isNull()) return nullptr;
    // The result has exactly the size asked for, even if that distorts the picture.
    const QImage resampled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray packed = win::ImageToPackedDib(resampled, 24);
    return packed.isEmpty() ? nullptr : win::GlobalCopy(packed.constData(), std::size_t(packed.size()));
}

win::HGLOBAL IxOpenFileThumbnail(const char16_t* path, int maxWidth, int maxHeight, int, int)
{
    if (!path || maxWidth < 1 || maxHeight < 1) return nullptr;
    Canvora::PictureFile file(QString::fromUtf16(path));
    const QImage picture = file.read(QSize(maxWidth, maxHeight), true);
    if (picture.isNull()) {
        qCDebug(lcImageHelper) << "no thumbnail of" << QString::fromUtf16(path) << ":" << file.statusText();
        return nullptr;
    }
    const QByteArray dib = win::ImageToPackedDib(picture, 24);
    return dib.isEmpty() ? nullptr : win::GlobalCopy(dib.constData(), std::size_t(dib.size()));
}

int IxSaveFile(win::HGLOBAL dib, const char16_t* path, int format, int)
{
    if (!path || !*path || format != kIxSaveByExtension) return 0;
    const QImage image = imageOf(dib);
    if (image.isNull()) return 0;
    const QString file = QString::fromUtf16(path);
    QByteArray kind = QFileInfo(file).suffix().toLower().toLatin1();
    // An extension Qt cannot write, or none at all, selects JPEG, but the path stays as given:
    // "a.xyz" becomes a JPEG file of that name.
    if (!QImageWriter::supportedImageFormats().contains(kind)) kind = "jpg";
    QImageWriter writer(file, kind);
    return writer.write(image) ? 1 : 0;
}

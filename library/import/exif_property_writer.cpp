/*
 * Writes EXIF properties to a picture through one small helper that passes an id, an address and a
 * byte size. The property setters are independent of each other and keep no state. The thumbnail
 * path does: a scaled picture is made first, then its pixels are put in a heap block that a second
 * block describes, and the writer holds both handles until FreeCache or the next thumbnail.
 */
#include "library/import/exif_property_writer.h"

#include "platform/imaging/exif_ids.h"
#include "platform/win/types.h"
#include "platform/win/utf16.h"

#include <cmath>
#include <cstring>

using namespace Canvora;

namespace {

// The byte size comes from the type of the value, so the type passed decides how much is written:
// a fixed array counts in full, and an integer must already have the width that the property
// needs.
template <class T>
void setExif(QorPicture* picture, std::uint32_t id, const T& value, std::uint32_t size = sizeof(T))
{
    picture->SetExifProperty({id, const_cast<T*>(&value), size});
}

// EXIF knows the orientations 1 to 8; anything else is written as the upright 1.
std::uint16_t validOrientation(std::uint16_t orientation)
{
    return orientation >= 1 && orientation <= 8 ? orientation : std::uint16_t{1};
}

// The reference letters decide, not the presence mask. A zeroed record has no letters and so no
// position.
bool isPosition(const _EXIF_INFORMATION& info)
{
    const char16_t lat = info.GPSLatitudeRef[0];
    const char16_t lon = info.GPSLongitudeRef[0];
    return (lat == u'N' || lat == u'S') && (lon == u'E' || lon == u'W');
}

}  // namespace

QString CExifPropertyWriter::ExifDateTimeText(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%4d:%02d:%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

int CExifPropertyWriter::SetExifTime(QorPicture* picture)
{
    if (!picture) return 0;
    char16_t text[260] = {};
    win::CopyToFieldCut(text, 260, ExifDateTimeText(QDateTime::currentDateTime()));
    setExif(picture, ExifId::DateTime, text);
    return 1;
}

int CExifPropertyWriter::SetNormalExifInfo(QorPicture* picture)
{
    if (!picture) return 0;
    // The cast fixes the property at four bytes, whatever type Width() gives.
    setExif(picture, ExifId::PixelXDimension, static_cast<std::uint32_t>(picture->Width()));
    setExif(picture, ExifId::PixelYDimension, static_cast<std::uint32_t>(picture->Height()));
    return 1;
}

int CExifPropertyWriter::SetExifCamera(QorPicture* picture, const _EXIF_INFORMATION* info)
{
    if (!picture || !info) return 0;
    setExif(picture, ExifId::Orientation, validOrientation(info->Orientation));
    const std::size_t makeLength = win::FromUtf16Field(info->Make, kExifText260).size();
    // Sends the text and its terminator instead of the whole array: a make of five letters takes 5
    // * 2 + 2 = 12 bytes.
    setExif(picture, ExifId::Make, info->Make, static_cast<std::uint32_t>(makeLength * 2 + 2));
    const _QORDIV dotsPerInch{180, 1};
    setExif(picture, ExifId::XResolution, dotsPerInch);
    setExif(picture, ExifId::YResolution, dotsPerInch);
    // The unit 2 means inches. A bare 2 would be an int and go out as four bytes instead of two.
    setExif(picture, ExifId::ResolutionUnit, std::uint16_t{2});
    return 1;
}

int CExifPropertyWriter::SetExifOrientation(QorPicture* picture, std::uint16_t orientation)
{
    if (!picture) return 0;
    setExif(picture, ExifId::Orientation, validOrientation(orientation));
    return 1;
}

int CExifPropertyWriter::SetExifExtend(QorPicture*)
{
    return 1;
}

int CExifPropertyWriter::SetExifGPSInfo(QorPicture* picture, const _EXIF_INFORMATION* info)
{
    if (!picture || !info) return 0;
    // A missing position is no failure, hence the 1.
    if (!isPosition(*info)) return 1;
    setExif(picture, ExifId::GPSLatitudeRef, info->GPSLatitudeRef);
    setExif(picture, ExifId::GPSLatitude, info->GPSLatitude);
    setExif(picture, ExifId::GPSLongitudeRef, info->GPSLongitudeRef);
    setExif(picture, ExifId::GPSLongitude, info->GPSLongitude);
    const std::uint8_t belowSeaLevel = info->GPSAltitudeRef == 1 ? 1 : 0;
    setExif(picture, ExifId::GPSAltitudeRef, belowSeaLevel);
    setExif(picture, ExifId::GPSAltitude, info->GPSAltitude);
    return 1;
}

QorPicture* CExifPropertyWriter::CreateThumbnailImage(QorPicture* picture, int maxWidth, int maxHeight)
{
    QorLayer* layer = picture ? picture->Layer(1) : nullptr;
    if (!layer || maxWidth < 1 || maxHeight < 1) return nullptr;
    const QorRect bounds = layer->Bounds();
    const int width = bounds.width();
    const int height = bounds.height();
    if (width < 1 || height < 1) return nullptr;
    // One factor for both sides: the side that would overflow the box first decides.
    ScaleFactors factors{maxWidth, width, maxWidth, width, 1};
    // Compares the two ratios by cross-multiplying, in 64 bits so that large sides cannot
    // overflow. For a 6000 x 3000 layer and a 160 x 120 box, 720000 is above 480000, so the width
    // decides and the result is 160 x 80. A layer smaller than the box is enlarged.
    if (std::int64_t(width) * maxHeight <= std::int64_t(height) * maxWidth)
        factors = {maxHeight, height, maxHeight, height, 1};
    QorRef<QorLayer> scaled(layer->ScaledCopy(factors));
    if (!scaled) return nullptr;
    // The new canvas is just as large as the copy, so the copy has to start at its origin.
    scaled->SetBounds({0, 0, scaled->Width(), scaled->Height()});
    QorRef<QorPicture> thumbnail(QorPicture::Create());
    thumbnail->SetCanvasSize(scaled->Width(), scaled->Height());
    thumbnail->SetBitDepth(24);
    thumbnail->PutLayer(scaled.get(), 1);
    // The caller takes over the reference to the new picture.
    return thumbnail.release();
}

int CExifPropertyWriter::SetExifThumbnailImage(QorPicture* picture, QorPicture* thumbnail)
{
    // Frees the blocks of the previous call even if the arguments are then refused, so an earlier
    // picture must no longer need them.
    FreeCache();
    if (!picture || !thumbnail || thumbnail->Width() < 1 || thumbnail->Height() < 1) return 0;
    const auto width = static_cast<std::uint32_t>(thumbnail->Width());
    const auto height = static_cast<std::uint32_t>(thumbnail->Height());
    const std::uint32_t rowBytes = width * 3;  // rows are not padded
    m_thumbnailPixels = qorHeapAlloc(std::size_t(rowBytes) * height + sizeof(win::BITMAPINFOHEADER));
    auto* dib = static_cast<std::uint8_t*>(qorHeapLock(m_thumbnailPixels));
    if (!dib) {
        qorHeapFree(m_thumbnailPixels);
        m_thumbnailPixels = nullptr;
        return 0;
    }
    win::BITMAPINFOHEADER header;
    header.biWidth = static_cast<win::LONG>(width);
    header.biHeight = static_cast<win::LONG>(height);  // bottom-up
    header.biBitCount = 24;
    header.biXPelsPerMeter = 1270;
    header.biYPelsPerMeter = 1270;
    std::memcpy(dib, &header, sizeof header);
    std::uint8_t* bottomRow = dib + sizeof header;
    std::uint8_t* topRow = bottomRow + std::size_t(height - 1) * rowBytes;
    // The negative stride turns the rows over while reading. At 160 x 120 the top row goes 119 *
    // 480 = 57120 bytes past bottomRow, each next row 480 bytes lower, and the last one lands on
    // bottomRow.
    thumbnail->ReadPixels({kPixelsBgr, topRow, {0, 0, int(width), int(height)}, 24, -std::ptrdiff_t(rowBytes)});

    m_thumbnailDescriptor = qorHeapAlloc(sizeof(ThumbnailDescriptor));
    if (auto* descriptor = static_cast<ThumbnailDescriptor*>(qorHeapLock(m_thumbnailDescriptor))) {
        *descriptor = {kPixelsBgr, 24, width, height, rowBytes, bottomRow};
        qorHeapUnlock(m_thumbnailDescriptor);
    }
    qorHeapUnlock(m_thumbnailPixels);
    // The value of this property is the descriptor's handle, not the pixels. The descriptor in
    // turn holds an address inside the pixel block, so the two blocks have to live equally long.
    picture->SetProperty({PropertyId::Thumbnail, &m_thumbnailDescriptor, sizeof m_thumbnailDescriptor});
    return 1;
}

// The sign is lost here, so the caller has to keep the hemisphere itself. For -12.5125 the parts
// are 12 degrees, 0.5125 * 60 = 30.75 and so 30 minutes, then 0.75 * 60000 = 45000 thousandths,
// which is 45 seconds.
void CExifPropertyWriter::TransFloat2Degree(double value, _QORDIV& degrees, _QORDIV& minutes, _QORDIV& seconds)
{
    const double v = std::fabs(value);
    auto whole = static_cast<std::int32_t>(v);
    const double minutesValue = (v - whole) * 60.0;
    auto wholeMinutes = static_cast<std::int32_t>(minutesValue);
    auto thousandths = static_cast<std::int32_t>(std::lround((minutesValue - wholeMinutes) * 60000.0));
    // The carry keeps minutes and seconds below 60: 10 degrees and 59.999999 minutes round to
    // 60000 thousandths and become 11 degrees, 0 minutes, 0 seconds.
    if (thousandths >= 60000) {  // rounding reached the next minute
        thousandths -= 60000;
        if (++wholeMinutes == 60) wholeMinutes = 0, ++whole;
    }
    degrees = {whole, 1};
    minutes = {wholeMinutes, 1};
    seconds = {thousandths, 1000};
}

int CExifPropertyWriter::FreeCache()
{
    if (m_thumbnailDescriptor) qorHeapFree(m_thumbnailDescriptor);
    if (m_thumbnailPixels) qorHeapFree(m_thumbnailPixels);
    // Cleared handles let FreeCache run again without freeing a block twice.
    m_thumbnailDescriptor = nullptr;
    m_thumbnailPixels = nullptr;
    return 1;
}

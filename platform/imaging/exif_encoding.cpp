/*
 * Prepares EXIF data for storage in a picture file. CompleteForFile first fills in the required
 * attributes and removes the old thumbnail. For JPEG, JpegExifPayload then builds the segment
 * content, trading thumbnail quality for size; for other formats WithExifBlock has exiv2 rewrite
 * the file in memory. The two encoders report failure or excess size with an empty array.
 */
#include "platform/imaging/exif_encoding.h"

#include "platform/imaging/jpeg_encoder.h"

#include <QLoggingCategory>

#include <memory>
#include <string>

Q_LOGGING_CATEGORY(lcExifEncoding, "qz.imaging.exif")

namespace Canvora {
namespace {

constexpr int kThumbnailSide = 160;

// One attribute that a standard file must carry: written when missing, in its stored form (a
// value exiv2 reads from bytes for the UNDEFINED and BYTE types, else from text).
struct Required {
    const char* key;
    Exiv2::TypeId type;
    std::string value;
    bool jpegOnly;
};

// Creates the attribute or replaces its value.
void set(Exiv2::ExifData& data, const char* key, Exiv2::TypeId type, const std::string& value)
{
    std::unique_ptr<Exiv2::Value> v(Exiv2::Value::create(type).release());
    // Bytes are read as they stand: parsed as text, "0230" would become one number instead of four
    // characters. The byte order has no effect on single-byte types.
    if (type == Exiv2::undefined || type == Exiv2::unsignedByte)
        v->read(reinterpret_cast<const Exiv2::byte*>(value.data()), static_cast<long>(value.size()), Exiv2::littleEndian);
    else
        v->read(value);
    data[key].setValue(v.get());
}

bool has(const Exiv2::ExifData& data, const char* key)
{
    return data.findKey(Exiv2::ExifKey(key)) != data.end();
}

bool hasGroup(const Exiv2::ExifData& data, const char* group)
{
    for (const Exiv2::Exifdatum& datum : data)
        if (datum.groupName() == group) return true;
    return false;
}

Exiv2::Blob encode(const Exiv2::ExifData& data, Exiv2::ByteOrder order)
{
    Exiv2::Blob blob;
    Exiv2::ExifParser::encode(blob, order, data);
    return blob;
}

}  // namespace

// Attributes already present keep their values, with the exception of the pixel dimensions, which
// are always overwritten because they must match the pixels being stored.
void CompleteForFile(Exiv2::ExifData& data, QSize pixels, bool jpeg)
{
    // Values that contain a zero byte are built with an explicit length; from the bare literal the
    // string would end before the zero.
    static const Required kRequired[] = {
        {"Exif.Image.XResolution", Exiv2::unsignedRational, "72/1", false},
        {"Exif.Image.YResolution", Exiv2::unsignedRational, "72/1", false},
        {"Exif.Image.ResolutionUnit", Exiv2::unsignedShort, "2", false},
        {"Exif.Image.YCbCrPositioning", Exiv2::unsignedShort, "1", true},
        {"Exif.Photo.ExifVersion", Exiv2::undefined, "0230", false},
        {"Exif.Photo.FlashpixVersion", Exiv2::undefined, "0100", false},
        {"Exif.Photo.ColorSpace", Exiv2::unsignedShort, "1", false},
        {"Exif.Photo.ComponentsConfiguration", Exiv2::undefined, std::string("\1\2\3\0", 4), true},
    };
    // The old thumbnail may show the picture before its changes.
    Exiv2::ExifThumb(data).erase();
    for (const Required& r : kRequired)
        if ((jpeg || !r.jpegOnly) && !has(data, r.key)) set(data, r.key, r.type, r.value);
    set(data, "Exif.Photo.PixelXDimension", Exiv2::unsignedLong, std::to_string(pixels.width()));
    set(data, "Exif.Photo.PixelYDimension", Exiv2::unsignedLong, std::to_string(pixels.height()));
    // Written only beside existing GPS attributes, because setting it would otherwise create a GPS
    // directory in a picture without a position.
    if (hasGroup(data, "GPSInfo") && !has(data, "Exif.GPSInfo.GPSVersionID"))
        set(data, "Exif.GPSInfo.GPSVersionID", Exiv2::unsignedByte, std::string("\2\3\0\0", 4));
}

// The data is taken by value, so the thumbnail added here does not appear in the caller's copy.
QByteArray JpegExifPayload(Exiv2::ExifData data, Exiv2::ByteOrder order, const QImage& thumbnail)
{
    Exiv2::Blob blob;
    if (!thumbnail.isNull()) {
        const QImage small = thumbnail.width() > kThumbnailSide || thumbnail.height() > kThumbnailSide
            ? thumbnail.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : thumbnail;
        // Tries falling qualities until the whole block fits, since the room left for the
        // thumbnail depends on the other attributes. Each round replaces the thumbnail of the one
        // before.
        for (const int quality : {85, 70, 55, 40, 25}) {
            const JpegBytes jpeg = EncodeJpeg(small, quality, {});
            // If the first compression fails, no thumbnail was set and the blob is still empty, so
            // the block is encoded without one further down.
            if (!jpeg.size) break;
            Exiv2::ExifThumb(data).setJpegThumbnail(jpeg.data.get(), long(jpeg.size), Exiv2::URational(72, 1),
                                                    Exiv2::URational(72, 1), 2);
            blob = encode(data, order);
            if (blob.size() <= kMaxJpegExifPayload) break;
            qCDebug(lcExifEncoding) << "thumbnail at quality" << quality << "leaves EXIF of" << blob.size() << "bytes";
        }
        // Even the last thumbnail tried was too large, so it is taken out and the block is encoded
        // again below.
        if (blob.size() > kMaxJpegExifPayload) Exiv2::ExifThumb(data).erase();
    }
    if (blob.empty() || blob.size() > kMaxJpegExifPayload) blob = encode(data, order);
    // The limit follows from the segment's 16-bit length, which counts itself: 2 + 6 + 65527 =
    // 65535.
    if (blob.size() > kMaxJpegExifPayload) return {};
    // The length is given because the two closing zero bytes are part of the marker.
    QByteArray payload("Exif\0\0", 6);
    payload.append(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size()));
    return payload;
}

// Works on a copy in memory; the caller's bytes stay as they are. Unknown formats and write errors
// arrive as exceptions and end as an empty array.
QByteArray WithExifBlock(const QByteArray& file, const Exiv2::ExifData& data)
{
    try {
        std::unique_ptr<Exiv2::Image> image(
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(file.constData()), file.size()).release());
        image->setExifData(data);
        image->writeMetadata();
        Exiv2::BasicIo& io = image->io();
        // Writing can leave the position anywhere, and the read below must start at the first
        // byte.
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(static_cast<long>(io.size()));
        return QByteArray(reinterpret_cast<const char*>(written.pData_), static_cast<int>(written.size_));
    } catch (const std::exception& e) {
        qCDebug(lcExifEncoding) << "cannot write the EXIF block:" << e.what();
        return {};
    }
}

}  // namespace Canvora

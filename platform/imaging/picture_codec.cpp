#include "platform/imaging/picture_codec.h"

#include "platform/imaging/exif_encoding.h"
#include "platform/imaging/exif_store_impl.h"
#include "platform/imaging/exiv2_setup.h"
#include "platform/imaging/picture_formats.h"
#include "platform/imaging/sound_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>

#include <memory>

Q_LOGGING_CATEGORY(lcCodec, "qz.imaging.codec")

namespace Canvora {
namespace {

// What a load found in a file.
struct Loaded {
    const PictureFormatInfo* format = nullptr;
    QSize size;
    QImage pixels;
    Exiv2::ExifData exif;
    Exiv2::ByteOrder order = Exiv2::littleEndian;
};

using ImagePtr = std::unique_ptr<Exiv2::Image>;

// The metadata of an opened exiv2 image; false when exiv2 cannot read it.
bool readMetadata(ImagePtr image, Loaded& out)
{
    try {
        image->readMetadata();
        out.exif = std::move(image->exifData());
        out.order = image->byteOrder();
        if (!out.format) out.format = FormatByMimeType(image->mimeType());
        if (!out.size.isValid() && image->pixelWidth() > 0 && image->pixelHeight() > 0)
            out.size = QSize(image->pixelWidth(), image->pixelHeight());
        return true;
    } catch (const std::exception& e) {
        qCDebug(lcCodec) << "no metadata:" << e.what();
        return false;
    }
}

bool readMetadata(const QByteArray& bytes, Loaded& out)
{
    try {
        return readMetadata(ImagePtr(Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(bytes.constData()),
                                                               bytes.size()).release()),
                            out);
    } catch (const std::exception& e) {
        qCDebug(lcCodec) << "no metadata:" << e.what();
        return false;
    }
}

int loadHeader(const QString& path, Loaded& out)
{
    bool read = false;
    try {
        read = readMetadata(ImagePtr(Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString(), false).release()), out);
    } catch (const std::exception& e) {
        qCDebug(lcCodec) << "exiv2 cannot open" << path << e.what();
    }
    if (read && out.format && out.size.isValid()) return 0;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    const QSize size = reader.size();  // reads the header only
    if (!size.isValid()) return QFile::exists(path) ? kQorErrorFormat : kQorErrorRead;
    out.size = size;
    if (!out.format) out.format = FormatByQtName(reader.format());
    return 0;
}

int loadPixels(const QString& path, const LoadOptions& options, Loaded& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return kQorErrorRead;
    const QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (!reader.canRead()) return kQorErrorFormat;
    out.format = FormatByQtName(reader.format());
    if (options.mode == LoadMode::Reduced && !options.box.isEmpty()) {
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > options.box.width() || full.height() > options.box.height())) {
            reader.setScaledSize(full.scaled(options.box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
            reader.setQuality(75);  // scales smoothly after decoding at the nearest smaller size
        }
    }
    QImage image = reader.read();
    if (image.isNull()) {
        qCDebug(lcCodec) << "cannot decode" << path << reader.errorString();
        return kQorErrorFormat;
    }
    out.pixels = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                         : image.convertToFormat(QImage::Format_RGB888);
    out.size = out.pixels.size();
    if (out.format && out.format->carriesExif) readMetadata(bytes, out);
    return 0;
}

QString relatedSoundName(const Exiv2::ExifData& exif)
{
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.RelatedSoundFile"));
    return it == exif.end() ? QString() : QString::fromUtf8(it->toString().c_str()).trimmed();
}

// The file's bytes with its EXIF block; empty when it cannot be made.
QByteArray withExif(const QByteArray& encoded, const PictureFormatInfo& format, const QorPicture& picture, QSize size)
{
    try {
        Exiv2::ExifData data = picture.Exif().impl().data;
        const bool jpeg = format.code == PictureFormat::Jpeg;
        CompleteForFile(data, size, jpeg);
        if (!jpeg) return WithExifBlock(encoded, data);
        const QByteArray segment = JpegExifSegment(std::move(data), picture.Exif().impl().byteOrder, picture.Thumbnail());
        return segment.isEmpty() ? QByteArray() : InsertJpegSegment(encoded, segment);
    } catch (const std::exception& e) {
        qCDebug(lcCodec) << "cannot encode the EXIF block:" << e.what();
        return {};
    }
}

}  // namespace

int PictureCodec::Load(QorPicture& picture, const LoadOptions& options, const QString& path)
{
    if (path.isEmpty()) return kQorErrorArgument;
    EnsureExiv2();
    Loaded loaded;
    const int result = options.mode == LoadMode::HeaderOnly ? loadHeader(path, loaded) : loadPixels(path, options, loaded);
    if (result != 0) return result;

    picture.ClearLayers();
    picture.m_width = loaded.size.width();
    picture.m_height = loaded.size.height();
    picture.m_format = loaded.format ? loaded.format->code : PictureFormat::Unknown;
    picture.m_editState = 0;
    picture.SetThumbnail(nullptr);
    picture.m_soundFile.clear();
    if (!loaded.pixels.isNull()) {
        QorLayer* layer = QorLayer::Create();
        layer->SetBitDepth(loaded.pixels.format() == QImage::Format_ARGB32 ? 32 : 24);
        layer->SetPixels(loaded.pixels);
        picture.m_layers.push_back(layer);
        picture.m_bitDepth = layer->BitDepth();
    }
    if (options.loadMask & kLoadSoundFile) picture.m_soundFile = ExtractSoundFile(path, relatedSoundName(loaded.exif));
    picture.m_exif.impl().Assign(std::move(loaded.exif), loaded.order);
    return 0;
}

int PictureCodec::Save(const QorPicture& picture, const QString& path)
{
    const PictureFormatInfo* format = FormatByPath(path);
    if (!format) return kQorErrorFormat;
    QImage pixels = picture.Composite();
    if (pixels.isNull()) return kQorErrorArgument;
    if (picture.m_saveBits == 8) pixels = pixels.convertToFormat(QImage::Format_Indexed8);

    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format->qtName);
        if (format->hasQuality) writer.setQuality(picture.m_saveQuality);
        if (!writer.write(pixels)) {
            qCDebug(lcCodec) << "cannot encode" << path << writer.errorString();
            return kQorErrorFormat;
        }
    }
    if (format->carriesExif && (!picture.m_exif.Empty() || !picture.m_thumbnail.isNull())) {
        EnsureExiv2();
        encoded = withExif(encoded, *format, picture, pixels.size());
        if (encoded.isEmpty()) return kQorErrorFormat;
    }

    QSaveFile file(path);  // a temporary file in the same folder, renamed when complete
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != encoded.size() || !file.commit()) {
        qCDebug(lcCodec) << "cannot write" << path << file.errorString();
        return kQorErrorWrite;
    }
    return 0;
}

}  // namespace Canvora

/*
 * Loads a picture file into a QorPicture and saves a picture back to a file. A load gathers all it
 * finds in a Loaded value and touches the picture only after reading has succeeded. A save
 * flattens the picture, picks the writer by the path's extension, encodes in memory and gives the
 * finished bytes to an AtomicFile, which is committed last. Both directions return 0 or a
 * kQorError code. Unreadable metadata does not stop a load, but an EXIF block that cannot be
 * encoded stops a save.
 */
#include "platform/imaging/picture_codec.h"

#include "platform/imaging/exif_encoding.h"
#include "platform/imaging/atomic_file.h"
#include "platform/imaging/exif_store_impl.h"
#include "platform/imaging/exiv2_setup.h"
#include "platform/imaging/jpeg_encoder.h"
#include "platform/imaging/picture_file.h"
#include "platform/imaging/picture_formats.h"
#include "platform/imaging/sound_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLoggingCategory>

#include <memory>

Q_LOGGING_CATEGORY(lcCodec, "qz.imaging.codec")

namespace Canvora {
namespace {

// What a load found in a file.
struct Loaded {
    // Null when the format table has no row for Qt's name; the load then goes on without EXIF data
    // and reports PictureFormat::Unknown.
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
        // The image belongs to this call and is destroyed at its end, so its EXIF data can be
        // moved out instead of copied.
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

// The metadata of the opened file, for formats with a place for an EXIF block.
void readMetadata(const PictureFile& file, Loaded& out)
{
    // The result of the read below is ignored on purpose of the flow: a picture without readable
    // metadata still loads, with empty EXIF data.
    if (!out.format || !out.format->carriesExif) return;
    try {
        // Opening through openedPath() makes exiv2 read the file that PictureFile has checked,
        // even if the name now leads to another one. That path works only while `file` stays open.
        readMetadata(ImagePtr(Exiv2::ImageFactory::open(QFile::encodeName(file.openedPath()).toStdString(), false).release()),
                     out);
    } catch (const std::exception& e) {
        qCDebug(lcCodec) << "exiv2 cannot open the file:" << e.what();
    }
}

// Maps the status to an error code and is meant for a failed file: for Ok it returns 0, which the
// callers would pass on as success. A whole read of 20000 x 6000 pixels is 120 million, above the
// 100 million limit, so it ends as TooManyPixels and kQorErrorTooLarge.
int errorOf(const PictureFile& file, const QString& path)
{
    qCDebug(lcCodec) << "cannot read" << path << ":" << file.statusText();
    switch (file.status()) {
    case PictureFile::Status::Ok: return 0;
    case PictureFile::Status::NoFile:
    case PictureFile::Status::NotRegular: return kQorErrorRead;
    case PictureFile::Status::FileTooLarge:
    case PictureFile::Status::TooManyPixels: return kQorErrorTooLarge;
    case PictureFile::Status::NotAPicture:
    case PictureFile::Status::TooFewBytes:
    case PictureFile::Status::Undecodable: return kQorErrorFormat;
    }
    return kQorErrorFormat;
}

// Size, format and metadata from the header; no pixels.
int loadHeader(const QString& path, Loaded& out)
{
    // The constructor checks the file's type and byte size but not the pixel limits, which belong
    // to read(). A header-only load can therefore report the size of a picture whose pixels would
    // be refused.
    PictureFile file(path);
    if (!file.ok()) return errorOf(file, path);
    out.size = file.size();
    out.format = FormatByQtName(file.format());
    readMetadata(file, out);
    return 0;
}

// The pixels, whole or reduced to fit the box, read from the file as they are decoded.
int loadPixels(const QString& path, const LoadOptions& options, Loaded& out)
{
    PictureFile file(path);
    if (!file.ok()) return errorOf(file, path);
    out.format = FormatByQtName(file.format());
    readMetadata(file, out);
    // An empty box asks for the whole picture. With the default `upright` of false the pixels stay
    // as stored, and the EXIF orientation is not applied.
    const QImage image = file.read(options.mode == LoadMode::Reduced ? options.box : QSize());
    // A failed read() has changed the file's status, so errorOf() reports the new reason and not
    // the Ok seen above.
    if (image.isNull()) return errorOf(file, path);
    // Load() derives the layer's bit depth from these two formats; a third one here would be taken
    // for 24 bits.
    out.pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The size is that of the decoded pixels: 4000 x 3000 reduced to a box of 1000 x 1000 gives
    // 1000 x 750.
    out.size = out.pixels.size();
    return 0;
}

// Gives a null string when the tag is absent. Going through c_str() ends the name at its first
// NUL, so padding bytes after it are dropped.
QString relatedSoundName(const Exiv2::ExifData& exif)
{
    static const Exiv2::ExifKey key("Exif.Photo.RelatedSoundFile");
    const auto it = exif.findKey(key);
    return it == exif.end() ? QString() : QString::fromUtf8(it->toString().c_str()).trimmed();
}

// Works on a copy, so completing the data for one file and size leaves the picture's own EXIF data
// as it was.
Exiv2::ExifData exifForFile(const QorPicture& picture, QSize size, bool jpeg)
{
    Exiv2::ExifData data = picture.Exif().impl().data;
    CompleteForFile(data, size, jpeg);
    return data;
}

// A thumbnail alone is enough to call for a block, even when the picture has no EXIF entries.
bool hasExifToWrite(const QorPicture& picture)
{
    return !picture.Exif().Empty() || !picture.Thumbnail().isNull();
}

// A JPEG with its EXIF block as the first segment, written in one pass.
int saveJpeg(const QorPicture& picture, const QImage& pixels, int quality, AtomicFile& file)
{
    QByteArray app1;
    if (hasExifToWrite(picture)) {
        try {
            app1 = JpegExifPayload(exifForFile(picture, pixels.size(), true), picture.Exif().impl().byteOrder,
                                   picture.Thumbnail());
        } catch (const std::exception& e) {
            qCDebug(lcCodec) << "cannot encode the EXIF block:" << e.what();
        }
        // Catches both an exception, which leaves `app1` empty, and an empty result. Without this
        // check the picture would be saved with its metadata silently missing.
        if (app1.isEmpty()) return kQorErrorFormat;
    }
    const JpegBytes jpeg = EncodeJpeg(pixels, quality, app1);
    if (!jpeg.size) return kQorErrorFormat;
    return file.write(reinterpret_cast<const char*>(jpeg.data.get()), qint64(jpeg.size)) ? 0 : kQorErrorWrite;
}

// Any other format through Qt's writers, with the EXIF block added by exiv2 where it has a place.
int saveOther(const QorPicture& picture, const PictureFormatInfo& format, QImage pixels, int quality, int bits,
              AtomicFile& file)
{
    // Only the value 8 changes the pixels, to a palette image; other values leave them as they
    // are.
    if (bits == 8) pixels = pixels.convertToFormat(QImage::Format_Indexed8);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format.qtName);
    if (format.hasQuality) writer.setQuality(quality);
    if (!writer.write(pixels)) {
        qCDebug(lcCodec) << "cannot encode" << format.qtName << writer.errorString();
        return kQorErrorFormat;
    }
    if (format.carriesExif && hasExifToWrite(picture)) {
        try {
            // The block is added to the encoded bytes in memory, so the file is still written
            // once. Clearing `encoded` on an exception lets the check below handle both kinds of
            // failure.
            encoded = WithExifBlock(encoded, exifForFile(picture, pixels.size(), false));
        } catch (const std::exception& e) {
            qCDebug(lcCodec) << "cannot encode the EXIF block:" << e.what();
            encoded.clear();
        }
        if (encoded.isEmpty()) return kQorErrorFormat;
    }
    return file.write(encoded.constData(), encoded.size()) ? 0 : kQorErrorWrite;
}

}  // namespace

int PictureCodec::Load(QorPicture& picture, const LoadOptions& options, const QString& path)
{
    if (path.isEmpty()) return kQorErrorArgument;
    EnsureExiv2();
    Loaded loaded;
    const int result = options.mode == LoadMode::HeaderOnly ? loadHeader(path, loaded) : loadPixels(path, options, loaded);
    // Nothing in the picture has changed up to here, so a failed load leaves its old content in
    // place.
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
        // RGB32 pixels take four bytes each in memory but count as 24 bits, since their fourth
        // byte carries no alpha.
        layer->SetBitDepth(loaded.pixels.format() == QImage::Format_ARGB32 ? 32 : 24);
        layer->SetPixels(loaded.pixels);
        picture.m_layers.push_back(layer);
        picture.m_bitDepth = layer->BitDepth();
    }
    // Must come before the Assign() below, which moves the EXIF data that names the sound file out
    // of `loaded`.
    if (options.loadMask & kLoadSoundFile) picture.m_soundFile = ExtractSoundFile(path, relatedSoundName(loaded.exif));
    picture.m_exif.impl().Assign(std::move(loaded.exif), loaded.order);
    return 0;
}

int PictureCodec::Save(const QorPicture& picture, const QString& path, SaveDurability durability)
{
    // The extension and the flattened pixels are checked before the file is opened, so an unknown
    // format or a picture with nothing to show never gets as far as writing.
    const PictureFormatInfo* format = FormatByPath(path);
    if (!format) return kQorErrorFormat;
    const QImage pixels = picture.Composite();
    if (pixels.isNull()) return kQorErrorArgument;
    EnsureExiv2();
    AtomicFile file(path, durability == SaveDurability::Synced);
    if (!file.open()) return kQorErrorWrite;
    const int result = format->code == PictureFormat::Jpeg
        ? saveJpeg(picture, pixels, picture.m_saveQuality, file)
        : saveOther(picture, *format, pixels, picture.m_saveQuality, picture.m_saveBits, file);
    if (result != 0) return result;
    // Reached only when the bytes were encoded and written in full; on an earlier error the
    // function returns without a commit.
    return file.commit() ? 0 : kQorErrorWrite;
}

}  // namespace Canvora

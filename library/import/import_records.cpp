/*
 * Fills library records from files on disk and from the results of a video read, and makes picture
 * thumbnails as BMP file bytes. PictureThumbnails reads the picture once at the largest size and
 * scales the smaller ones from that result. The two video functions set different fields of the
 * same record, so neither overwrites what the other stored.
 */
#include "library/import/import_records.h"

#include "library/import/media_basic_info.h"
#include "library/import/qorlib_helper.h"
#include "library/storage/video_info_db.h"
#include "platform/win/dib_image.h"
#include "shell/common/system_helpers.h"

#include <algorithm>

namespace {

QByteArray BmpBytes(const QImage& image)
{
    // A packed DIB has no file header; its layout must be worked out before one can be put in
    // front. A DIB that cannot be inspected gives empty bytes.
    const QByteArray dib = win::ImageToPackedDib(image, 24);
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(dib.constData(), std::size_t(dib.size()));
    return layout ? win::BmpFileBytes(*layout) : QByteArray();
}

}  // namespace

std::vector<QByteArray> PictureThumbnails(const QString& path, std::span<const int> boxes)
{
    std::vector<QByteArray> thumbnails(boxes.size());
    if (boxes.empty()) return thumbnails;
    // max_element needs at least one box, hence the return above.
    const int largest = *std::max_element(boxes.begin(), boxes.end());
    int width = 0;
    int height = 0;
    const QByteArray biggest = QorlibHelper().GetThumbnailUseQorLib(reinterpret_cast<const char16_t*>(path.utf16()),
                                                                    largest, largest, &width, &height, true, 0);
    constexpr int kFileHeaderBytes = sizeof(win::BITMAPFILEHEADER);
    // Nothing behind the file header means that the read gave no picture.
    if (biggest.size() <= kFileHeaderBytes) return thumbnails;
    // The DIB behind the file header, copied so that its header is aligned for reading.
    const QByteArray dib = biggest.mid(kFileHeaderBytes);
    const QImage picture = win::DibToImage(dib.constData(), std::size_t(dib.size()));
    if (picture.isNull()) return thumbnails;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const QSize box(boxes[i], boxes[i]);
        const bool fits = picture.width() <= box.width() && picture.height() <= box.height();
        // A picture that already fits is never enlarged and shares the bytes of the first read.
        // With boxes 256 and 96, a 256 x 171 picture is used as it is for the first and scaled to
        // 96 x 64 for the second.
        thumbnails[i] = fits ? biggest : BmpBytes(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return thumbnails;
}

void FillVideoFileFields(const QFileInfo& file, DBVideoInfo& info)
{
    info.fullPath = file.absoluteFilePath();
    info.fileSize = file.size();
    // Where the file system keeps no creation time, the last change of the file's entry stands in.
    info.createDate = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
    info.accessDate = file.lastRead();
    info.modifyDate = file.lastModified();
    // Drops the leading dot; a file without an extension gets an empty format.
    info.format = GetFileExtension(info.fullPath).mid(1);
}

void TakeReadInformation(const MediaBasicInfo& read, DBVideoInfo& info)
{
    info.resolutionX = read.width;
    info.resolutionY = read.height;
    info.duration = read.duration;
    info.aspectRatioX = read.aspectX;
    info.aspectRatioY = read.aspectY;
    info.artist = read.artist;
    info.genre = read.genre;
    info.year = read.year;
    info.thumbnail = read.thumbnail;
}

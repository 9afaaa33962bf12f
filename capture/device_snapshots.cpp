// Still images, snapshots with their EXIF record, the text overlay and the ".bmp" writer of the
// device manager.
#include "capture/device_manager.h"

#include "capture/camera_conf.h"
#include "capture/capture_log.h"
#include "capture/picture_writer.h"
#include "library/import/exif_information.h"
#include "platform/win/dib.h"
#include "platform/win/dib_image.h"
#include "platform/win/utf16.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace shutterbox;

// A preview frame serves only when the photo size is within the configured limits and the preview
// already streams at it. With limits of 1280 x 960 and a 640 x 480 photo, a preview at 640 x 480
// returns false, while one at 1280 x 720 makes the engine take a still image.
bool CDeviceManager::RequestStillImage(int index)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    const int format = GetCurrentFormatIndex(index);
    QSize size;  // the chosen photo size; 0 x 0 asks for the camera's largest picture
    if (format < FormatCountOf(*device)) {
        size = FormatSizeOf(*device, format);
        const auto maxWidth = static_cast<std::int64_t>(CameraConfValue(cameraconf::PreviewMaxWidth));
        const auto maxHeight = static_cast<std::int64_t>(CameraConfValue(cameraconf::PreviewMaxHeight));
        // A preview frame serves when the preview streams at the photo size itself; a preview at
        // another size (the video mode's, or a camera that lacks the size) would stretch the photo.
        QSize streaming;
        const bool withinPreview = size.width() <= maxWidth && size.height() <= maxHeight;
        // The streaming size is asked for only within the limits; when it cannot be had, the
        // caller is sent to the preview frame as well.
        if (withinPreview && (!GetCaptureSize(index, streaming, true) || streaming == size)) return false;
    }
    return device->Send<cmd::kRequestStillImage>(size.width(), size.height()) == 0;
}

bool CDeviceManager::SetStillImageCallback(int index, StillImageCallback callback)
{
    CBaseControl* device = Object(index);
    return device && device->Send<cmd::kSetStillImageCallback>(callback) == 0;
}

// The length is written on failure too, and is 0 without a device. In that case the frame pointer
// is left untouched, so the caller must set it to null beforehand.
bool CDeviceManager::GrabFrame(int index, void** dib, std::uint32_t* length)
{
    CBaseControl* device = Object(index);
    std::uint32_t bytes = 0;
    const bool grabbed = device && device->Send<cmd::kGrabFrame>(dib, &bytes) == 0;
    if (length) *length = bytes;
    return grabbed;
}

void CDeviceManager::ExifInformationReset(_EXIF_INFORMATION* record)
{
    if (record) std::memset(static_cast<void*>(record), 0, sizeof(*record));
}

bool CDeviceManager::FillGpsInfo(_EXIF_INFORMATION* record)
{
    // False without a record or without the library's entry point; a negative answer from the
    // library counts as failure.
    return record && m_getGpsInfo && m_getGpsInfo(record) >= 0;
}

// Takes the caller's DIB or fetches the current frame, builds the EXIF record around it and hands
// both to the current picture writer. The result stays 0 when no usable frame was found.
int CDeviceManager::SaveSnapshot(int index, const void* dib, std::size_t dibBytes, const char16_t* path)
{
    qCDebug(lcCapture) << "Savefile";
    // A frame fetched here is ours to free.
    std::unique_ptr<void, decltype(&std::free)> grabbed(nullptr, &std::free);
    if (!dib) {
        // The device list matters only for fetching a frame; a DIB from the caller is written
        // without one.
        if (!m_list) return 0;
        void* frame = nullptr;
        std::uint32_t length = 0;
        if (GrabFrame(index, &frame, &length)) {
            // Ownership is taken before the frame is inspected, so a rejected frame is freed as
            // well.
            grabbed.reset(frame);
            if (frame && win::InspectPackedDib(frame, length)) {
                dib = frame;
                dibBytes = length;
            } else {
                qCDebug(lcCapture) << "the engine's frame is not a packed DIB of" << length << "bytes";
            }
        }
    }
    int result = 0;
    if (dib) {
        bool gps = true;
        m_config.GetSupportGPS(&gps);
        _EXIF_INFORMATION record;
        // Cleared before any field is set, so that whatever is not filled in below reaches the
        // writer as zero.
        ExifInformationReset(&record);
        win::CopyToFieldCut(record.Make, std::size(record.Make), QStringLiteral("QZ"));
        // In EXIF, 1 means that the first row is the top and the first column the left, so viewers
        // do not rotate the picture.
        record.Orientation = 1;
        // The result is ignored on purpose: a failed position lookup does not keep the picture
        // from being saved.
        if (gps) FillGpsInfo(&record);
        QSize size;
        // Asks for the photo size, not the streaming size, since this is the size the writer
        // resamples to.
        GetCaptureSize(index, size, false);
        bool enhance = true;
        m_config.GetAutoEnhance(&enhance);
        result = capture::CurrentPictureWriter()(static_cast<const unsigned char*>(dib), dibBytes, path, &record, size.width(), size.height(),
                        enhance ? 1 : 0);
    }
    qCDebug(lcCapture) << "Savefile1";
    return result;
}

bool CDeviceManager::SetTextOverlay(int index, int on, const char16_t* text)
{
    CBaseControl* device = Object(index);
    if (!device) return false;
    // The engine copies the bitmap during the call; it is freed here afterwards.
    const QByteArray bitmap = on ? CreateTextBitmap(win::FromUtf16(text)) : QByteArray();
    // The address points into the local array, which must therefore live until Send returns. It is
    // 0 when the overlay is switched off or the text could not be drawn.
    const auto address = bitmap.isEmpty() ? std::uintptr_t{0} : reinterpret_cast<std::uintptr_t>(bitmap.constData());
    return device->Send<cmd::kSetTextOverlay>(on, address) >= 0;
}

QByteArray CDeviceManager::CreateTextBitmap(const QString& text)
{
    // Fonts need the GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QFont font(QStringLiteral("Tahoma"));
    // Pixels rather than points keep the bitmap's size independent of the screen's resolution.
    font.setPixelSize(180);
    font.setWeight(QFont::Normal);
    const int height = QFontMetrics(font).height();
    // Multiplying before dividing loses less to rounding: a height of 217 gives a width of 289,
    // the other order 288. Text wider than the image is cut off at its edges.
    QImage image(height * 4 / 3, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    // The painter must let go of the image before its pixels are read.
    painter.end();
    return win::ImageToPackedDib(image, 32);
}

int CDeviceManager::WriteBmpFile(const win::BITMAPINFOHEADER* dib, const char16_t* path)
{
    // Only the plain 40-byte header is accepted, because the position of the colour table is
    // worked out from that size. There is no length parameter, so the block must really hold the
    // colour table and image that its header describes.
    if (!dib || !path || dib->biSize != sizeof(win::BITMAPINFOHEADER)) return 0;
    if (dib->biWidth <= 0 || dib->biBitCount == 0) return 0;
    // The caller's header is left as it is; the file gets a copy with its image size.
    win::BITMAPINFOHEADER header = *dib;

    // Zero colours used means the full palette of the bit depth, such as 256 entries for 8 bits.
    std::size_t paletteEntries = header.biClrUsed;
    if (paletteEntries == 0) {
        if (header.biBitCount == 1) paletteEntries = 2;
        else if (header.biBitCount == 4) paletteEntries = 16;
        else if (header.biBitCount == 8) paletteEntries = 256;
        else if (header.biCompression == win::BI_BITFIELDS && (header.biBitCount == 16 || header.biBitCount == 32))
            paletteEntries = 3;  // the red, green and blue masks
    }
    constexpr win::DWORD kRle8 = 1;
    constexpr win::DWORD kRle4 = 2;
    std::size_t imageBytes = header.biSizeImage;
    // The size of run-length data cannot be worked out from the dimensions, so the header's value
    // is kept. For other images it is computed, as the header may hold 0 there: 640 x 480 at 24
    // bits gives 1920 * 480 = 921600 bytes.
    if (header.biCompression != kRle8 && header.biCompression != kRle4) {
        // A negative height marks a top-down image. It is widened before the sign changes, since
        // the smallest 32-bit value has no positive counterpart.
        const std::int64_t height = header.biHeight < 0 ? -static_cast<std::int64_t>(header.biHeight) : header.biHeight;
        imageBytes = win::DibRowStride(header.biWidth, header.biBitCount) * static_cast<std::size_t>(height);
        header.biSizeImage = static_cast<win::DWORD>(imageBytes);
    }
    const std::size_t tableBytes = 4 * paletteEntries;
    win::BITMAPFILEHEADER fileHeader;
    // For an 8-bit image with a full palette the pixels start at 14 + 40 + 4 * 256 = 1078.
    fileHeader.bfOffBits = static_cast<win::DWORD>(sizeof(win::BITMAPFILEHEADER) + sizeof(header) + tableBytes);
    fileHeader.bfSize = static_cast<win::DWORD>(fileHeader.bfOffBits + imageBytes);

    // QSaveFile replaces the target only in commit, which also fails after an earlier write error.
    // The single writes therefore need no check, and an existing file survives a failure.
    QSaveFile file(win::FromUtf16(path));
    if (!file.open(QIODevice::WriteOnly)) return 0;
    // The colour table and the pixels follow the header without a gap, so one write covers both.
    const auto* body = reinterpret_cast<const char*>(dib) + sizeof(header);
    file.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
    file.write(reinterpret_cast<const char*>(&header), sizeof(header));
    file.write(body, static_cast<qint64>(tableBytes + imageBytes));
    return file.commit() ? 1 : 0;
}

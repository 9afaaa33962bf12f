/*
 * Compresses an image into a malloc buffer with libjpeg, one row at a time. EncodeJpeg settles the
 * pixel format and owns the memory, while encode drives the library. Library errors leave through
 * failEncoding, which jumps back into encode, so that a failure ends as an empty result and not as
 * the end of the process.
 */
#include "platform/imaging/jpeg_encoder.h"

#include <QLoggingCategory>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

Q_LOGGING_CATEGORY(lcJpegEncoder, "qz.imaging.jpeg")

namespace Canvora {
namespace {

struct ErrorManager {
    // Must stay the first member: failEncoding casts the library's pointer to it back to the whole
    // struct.
    jpeg_error_mgr base;
    std::jmp_buf exit;
};

// libjpeg requires that this handler does not return. The jump runs no destructors, so the log
// statement has to be complete before it.
void failEncoding(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    qCDebug(lcJpegEncoder) << "cannot encode:" << message;
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1);
}

// Only plain values live in this frame: an error jumps back into it.
bool encode(const QImage& image, int quality, const QByteArray& app1, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failEncoding;
    if (setjmp(errors.exit)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    const bool packed = image.format() == QImage::Format_BGR888;
    info.input_components = packed ? 3 : 4;
    info.in_color_space = packed ? JCS_EXT_BGR : JCS_EXT_BGRX;  // the formats' memory order
    // Derives its settings from the input colour space, so that must be set before; quality and
    // the JFIF switch must come after, or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // JFIF and EXIF segments both claim the place right after the start marker, so only one is
    // written.
    info.write_JFIF_header = app1.isEmpty() ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!app1.isEmpty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()), unsigned(app1.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

JpegBytes EncodeJpeg(const QImage& image, int quality, const QByteArray& app1)
{
    JpegBytes result;
    // The marker's 16-bit length counts its own two bytes, which leaves 65535 - 2 = 65533 for the
    // payload.
    if (image.isNull() || app1.size() > 65533) return result;
    const QImage::Format format = image.format();
    const QImage rows = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_BGR888
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    // Room for most pictures at once, so that the encoder seldom grows its buffer.
    unsigned long size = static_cast<unsigned long>(rows.width()) * static_cast<unsigned long>(rows.height()) * 3 / 2 + 65536;
    // A picture of 4000 x 3000 asks for 18,065,536 bytes.
    auto* bytes = static_cast<unsigned char*>(std::malloc(size));
    if (!bytes) return result;
    unsigned char* const first = bytes;
    const bool encoded = encode(rows, qBound(1, quality, 100), app1, &bytes, &size);
    if (bytes != first) std::free(first);  // the encoder moved to a larger buffer of its own
    result.data.reset(bytes);
    if (!encoded) result.data.reset();
    result.size = encoded ? size : 0;
    return result;
}

}  // namespace Canvora

/*
 * Resizes a picture through a scaler function bound at run time, or with Qt's smooth scaling when
 * that function is missing or the pixel format is not one it is given here. The first call of
 * either public function does the binding, and the outcome, found or not, is kept. ScalePicture
 * then picks the path, reuses the caller's spare image where it can and passes raw pixel memory.
 */
#include "platform/dshow/picture_scaler.h"

#include "platform/modules/modules.h"

#include <cstdint>

namespace dshow {
namespace {

// Rastrum's ResizeBuffer: its scaler's entry (see pixelmap/rastrum.h).
using ResizeBufferFunction = void (*)(void* dst, int dstWidth, int dstHeight, int dstPitch, int dstFormat, void* src,
                                      int srcWidth, int srcHeight, int srcPitch, int srcFormat, double offsetX,
                                      double scaleX, double offsetY, double scaleY, int mode, std::uint32_t* background);

constexpr int kRgb24 = 3;
constexpr int kRgb32 = 4;
constexpr int kBoxOrBilinear = 3;  // box average when reducing by 2 or more, else bilinear

ResizeBufferFunction RastrumScaler()
{
    // Loaded once and kept for the whole run.
    static const ResizeBufferFunction scale = [] {
        // The address of a function in this binary tells which folder to search.
        const QString folder = modules::ModuleFolder(reinterpret_cast<const void*>(&RastrumScaler));
        const modules::Library rastrum = modules::LoadFromFolder(folder, QStringLiteral("libRastrum.so"));
        const auto entry = rastrum ? rastrum.function<ResizeBufferFunction>("ResizeBuffer") : nullptr;
        if (!entry) qWarning("video renderer: Rastrum's scaler is not there (%s): Qt resizes the pictures", qPrintable(rastrum.error));
        return entry;
    }();
    return scale;
}

}  // namespace

bool RastrumScales()
{
    return RastrumScaler() != nullptr;
}

// The scaler takes source pixels per target pixel: 1920x1080 to 640x360 gives 3.0 both ways, hence
// a box average, while 1280x720 to 960x540 gives 1.33 and bilinear.
QImage ScalePicture(const QImage& picture, const QSize& size, QImage spare)
{
    if (picture.isNull() || size.isEmpty() || picture.size() == size) return picture;
    const ResizeBufferFunction scale = RastrumScaler();
    const bool rgb24 = picture.format() == QImage::Format_BGR888;
    const bool rgb32 = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    if (!scale || !(rgb24 || rgb32)) return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // isDetached means no other QImage shares these pixels, so overwriting them cannot change a
    // picture still in use.
    QImage scaled = spare.size() == size && spare.format() == QImage::Format_RGB32 && spare.isDetached()
                        ? std::move(spare)
                        : QImage(size, QImage::Format_RGB32);
    // When memory runs out the caller gets the unscaled source, whose size differs from `size`.
    if (scaled.isNull()) return picture;
    // The scaler only reads its source.
    scale(scaled.bits(), size.width(), size.height(), int(scaled.bytesPerLine()), kRgb32,
          const_cast<uchar*>(picture.constBits()), picture.width(), picture.height(), int(picture.bytesPerLine()),
          rgb24 ? kRgb24 : kRgb32, 0.0, double(picture.width()) / size.width(), 0.0,
          double(picture.height()) / size.height(), kBoxOrBilinear, nullptr);
    return scaled;
}

}  // namespace dshow

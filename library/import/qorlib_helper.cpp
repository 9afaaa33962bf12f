/*
 * Converts between image files, packed DIBs, BMP bytes and pictures of the imaging platform. Files
 * come in through loadPicture and are turned upright by turnUpright; DIBs are checked, widened to
 * 24 bits if need be, and written into layer 1 of a new picture. On the way out, SaveImgFile adds
 * metadata and writes a file, while BitmapBytes renders the canvas as a BMP in memory. Pictures
 * returned by pointer belong to the caller. The turning, cutting and scaling helpers work on layer
 * 1, whereas RotatePicture and DoAutoEnhance hand the whole picture to the shared edits.
 */
#include "library/import/qorlib_helper.h"

#include "library/import/exif_property_writer.h"
#include "library/import/picture_edits.h"
#include "platform/imaging/exif_ids.h"
#include "platform/win/dib_image.h"
#include "platform/win/utf16.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcPictureHelper, "qz.albumory.picture")

using namespace Canvora;

namespace {

constexpr std::size_t kBmpHeaderBytes = sizeof(win::BITMAPFILEHEADER) + sizeof(win::BITMAPINFOHEADER);

// The picture is held by a QorRef until loading has succeeded, so a failed load releases it;
// release() then passes the reference to the caller.
QorPicture* loadPicture(const char16_t* path, const LoadOptions& options)
{
    const QString file = win::FromUtf16(path);
    if (file.isEmpty()) return nullptr;
    QorRef<QorPicture> picture(QorPicture::Create());
    if (picture->Load(options, file) != 0) return nullptr;
    return picture.release();
}

// Puts the copy that `makeCopy` gives of layer `index` in its place; false when none was made.
template <class MakeCopy>
bool replaceLayer(QorPicture* picture, int index, MakeCopy makeCopy)
{
    QorLayer* layer = picture->Layer(index);
    if (!layer) return false;
    QorRef<QorLayer> copy(makeCopy(*layer));
    if (!copy) return false;
    // Takes over the replaced layer, which is let go at the end of the scope.
    QorRef<QorLayer> old(picture->ReplaceLayer(index, copy.get()));
    return true;
}

// A layer counts as soon as one of its sides is not 0; a missing or 0 x 0 layer is left alone by
// turning and flipping.
bool hasVisibleLayer1(const QorPicture* picture)
{
    const QorLayer* layer = picture->Layer(1);
    return layer && (layer->Width() != 0 || layer->Height() != 0);
}

void swapCanvasSides(QorPicture* picture)
{
    picture->SetCanvasSize(picture->Height(), picture->Width());
}

// Turns layer 1 counter-clockwise, as the platform counts, and the canvas with it.
void turnLayer1(QorPicture* picture, int platformDegrees, bool swapSides)
{
    // Without a visible layer the canvas must not be swapped either.
    if (!hasVisibleLayer1(picture)) return;
    replaceLayer(picture, 1, [platformDegrees](const QorLayer& l) { return l.RotatedCopy(platformDegrees); });
    if (swapSides) swapCanvasSides(picture);
}

// Upright by the EXIF orientation (6: a quarter turn clockwise, 3: a half turn, 8: a quarter turn
// counter-clockwise), then `angle` degrees clockwise.
void turnUpright(QorPicture* picture, bool autoRotate, int angle)
{
    if (autoRotate) {
        // The value stays 0 when the photo has no orientation, and then none of the cases below
        // applies.
        std::uint16_t orientation = 0;
        PropertyRequest request{ExifId::Orientation, &orientation, sizeof orientation};
        picture->GetProperty(request);
        // The platform counts counter-clockwise, so a quarter turn clockwise is 270.
        if (orientation == 6) turnLayer1(picture, 270, true);
        if (orientation == 3) turnLayer1(picture, 180, false);
        if (orientation == 8) turnLayer1(picture, 90, true);
    }
    const int a = angle % 360;
    // `angle` is clockwise and is converted: 90 becomes 270, and -90 becomes 90. The canvas sides
    // change places for both, since neither is a multiple of 180.
    if (a != 0) turnLayer1(picture, a > 0 ? 360 - a : -a, angle % 180 != 0);
}

// A new 24-bit picture whose canvas is the layer and whose layer 1 it becomes, placed at 0,0.
QorPicture* pictureOfLayer(QorLayer* layer)
{
    // The layer may still carry the position it had in its old picture; it has to start at 0,0 to
    // cover the new canvas.
    layer->SetBounds({0, 0, layer->Width(), layer->Height()});
    QorRef<QorPicture> picture(QorPicture::Create());
    picture->SetCanvasSize(layer->Width(), layer->Height());
    picture->SetBitDepth(24);
    picture->PutLayer(layer, 1);
    return picture.release();
}

// The picture of layer 1 cut around its middle to the shape of width x height, as a new picture;
// null when it has that shape already (to the pixel) or has no layer 1.
QorPicture* cutToShape(QorPicture* picture, long width, long height)
{
    // Only the side that is too long is shortened, and half the divisor is added to round to the
    // nearest pixel. A 640 x 480 layer for a 1920 x 1080 photo gives 640 * 1080 = 691200, less
    // than 480 * 1920 = 921600, so the height becomes (691200 + 960) / 1920 = 360 and the cut
    // starts 60 rows down.
    const QorLayer* layer = picture->Layer(1);
    if (!layer || width < 1 || height < 1) return nullptr;
    const QorRect bounds = layer->Bounds();
    const long lw = bounds.width();
    const long lh = bounds.height();
    if (lw < 1 || lh < 1) return nullptr;
    long cw = lw;
    long ch = lh;
    if (lw * height > lh * width)
        cw = std::max(1L, (lh * width + height / 2) / height);
    else
        ch = std::max(1L, (lw * height + width / 2) / width);
    if (cw == lw && ch == lh) return nullptr;
    const long left = bounds.left + (lw - cw) / 2;
    const long top = bounds.top + (lh - ch) / 2;
    QorRef<QorLayer> cut(layer->CroppedCopy({win::LONG(left), win::LONG(top), win::LONG(left + cw), win::LONG(top + ch)}));
    return cut ? pictureOfLayer(cut.get()) : nullptr;
}

QByteArray bmpHeaders(int width, int height, std::size_t stride)
{
    const std::size_t imageBytes = stride * std::size_t(height);
    win::BITMAPFILEHEADER file;
    // BitmapBytes has checked that the whole file fits an int, so the casts to DWORD lose nothing.
    file.bfSize = static_cast<win::DWORD>(kBmpHeaderBytes + imageBytes);
    file.bfOffBits = kBmpHeaderBytes;
    win::BITMAPINFOHEADER info;
    info.biWidth = width;
    // A positive height declares rows stored from the bottom up.
    info.biHeight = height;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<win::DWORD>(imageBytes);
    QByteArray bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    return bytes;
}

}  // namespace

int QorlibHelper::SaveBitmaptoFile(const unsigned char* dib, std::size_t dibBytes, const char16_t* path,
                                   const _EXIF_INFORMATION* exif, int width, int height, int autoEnhance)
{
    // The order matters: cutting comes before scaling so that both sides scale alike, and the
    // enhancement works on the final pixels. Width or height 0 keeps the DIB's own size.
    if (!dib || !path) return 0;
    QorRef<QorPicture> picture(DibDataToPicture(dib, dibBytes));
    if (!picture) return 0;
    if (width != 0 && height != 0) {
        // A frame of another shape than the photo's is cut to that shape first: a photo is never stretched.
        if (QorPicture* cut = cutToShape(picture.get(), width, height)) picture.reset(cut);
        // Null also means that the picture has the wanted size already, so the picture at hand is
        // simply kept.
        if (QorPicture* resampled = ResamplePicture(picture.get(), width, height, 0)) picture.reset(resampled);
    }
    if (autoEnhance) DoAutoEnhance(picture.get());
    return SaveImgFile(picture.get(), path, exif);
}

int QorlibHelper::SaveImgFile(QorPicture* picture, const char16_t* path, const _EXIF_INFORMATION* exif)
{
    const QString file = win::FromUtf16(path);
    if (!picture || file.isEmpty()) return 0;
    // The properties have to be on the picture before Save writes them. Position data is added
    // only when the caller gave an EXIF record.
    CExifPropertyWriter::SetNormalExifInfo(picture);
    CExifPropertyWriter::SetExifTime(picture);
    CExifPropertyWriter::SetExifCamera(picture, exif);
    if (exif) CExifPropertyWriter().SetExifGPSInfo(picture, exif);
    std::int32_t quality = 100;
    picture->SetProperty({PropertyId::SaveQuality, &quality, sizeof quality});
    // A photo's data reaches the disk before it takes its name, so a power cut never leaves an empty one.
    const int result = picture->Save(file, SaveDurability::Synced);
    if (result != 0) qCDebug(lcPictureHelper) << "cannot save" << file << result;
    return result == 0 ? 1 : 0;
}

QByteArray QorlibHelper::GetThumbnailUseQorLib(const char16_t* path, int width, int height, int* outWidth,
                                               int* outHeight, bool autoRotate, int angle)
{
    // The box is applied while loading, before the turn, so a quarter turn swaps the sides fitted
    // to it. The sizes given back are those after the turn.
    QorRef<QorPicture> picture(ReadQorPictureThumbnail(path, width, height));
    if (!picture) return {};
    turnUpright(picture.get(), autoRotate, angle);
    return QorPicture2Bitmap(picture.get(), outWidth, outHeight);
}

QByteArray QorlibHelper::GetPicture(const char16_t* path)
{
    // QorPicture2Bitmap flips the picture it is given, which does not matter here because this one
    // is released on return.
    QorRef<QorPicture> picture(ReadPicture(path, true, 0));
    return picture ? QorPicture2Bitmap(picture.get(), nullptr, nullptr) : QByteArray();
}

QByteArray QorlibHelper::GetPictureNotFlipLayer(const char16_t* path, bool autoRotate, int angle)
{
    QorRef<QorPicture> picture(ReadPicture(path, autoRotate, angle));
    return picture ? QorPicture2BitmapNotFlipLayer(picture.get(), nullptr, nullptr) : QByteArray();
}

// Reads the header only and does not apply the orientation: a photo stored with orientation 6 has
// its sides the other way round here than after ReadPicture with autoRotate.
win::SIZE QorlibHelper::GetPictureSize(const char16_t* path)
{
    QorRef<QorPicture> picture(loadPicture(path, {LoadMode::HeaderOnly, {}, 0}));
    return picture ? win::SIZE{picture->Width(), picture->Height()} : win::SIZE{};
}

QorPicture* QorlibHelper::ReadPicture(const char16_t* path, bool autoRotate, int angle)
{
    QorPicture* picture = loadPicture(path, {LoadMode::Full, {}, 0});
    if (picture) turnUpright(picture, autoRotate, angle);
    return picture;
}

QorPicture* QorlibHelper::ReadQorPictureThumbnail(const char16_t* path, long width, long height)
{
    // `long` can be wider than int, so the box is limited to the range of int, with negative sides
    // becoming 0.
    const QSize box(int(qBound(0L, width, long(std::numeric_limits<int>::max()))),
                    int(qBound(0L, height, long(std::numeric_limits<int>::max()))));
    return loadPicture(path, {LoadMode::Reduced, box, 0});
}

QByteArray QorlibHelper::BitmapBytes(QorPicture* picture, int* outWidth, int* outHeight, bool bottomUp)
{
    const int width = picture->Width();
    const int height = picture->Height();
    // The sizes are given before the checks, so the caller gets them even when no bytes come back.
    if (outWidth) *outWidth = width;
    if (outHeight) *outHeight = height;
    if (width < 1 || height < 1) return {};
    const std::size_t stride = win::DibRowStride(width, 24);
    const std::size_t total = kBmpHeaderBytes + stride * std::size_t(height);
    // The byte array is resized with an int below, so a larger image is refused before anything is
    // allocated.
    if (total > std::size_t(std::numeric_limits<int>::max())) return {};
    QByteArray bytes = bmpHeaders(width, height, stride);
    bytes.resize(int(total));
    auto* pixels = reinterpret_cast<std::uint8_t*>(bytes.data()) + kBmpHeaderBytes;
    // resize leaves new bytes unset; zeroing them gives the padding at the row ends a defined
    // value.
    std::memset(pixels, 0, total - kBmpHeaderBytes);
    const auto step = static_cast<std::ptrdiff_t>(stride);
    // Bottom-up starts at the last row in memory and steps backwards. With 3 rows and a stride of
    // 16, the picture's top row lands at offset 32 and its bottom row at 0.
    const PixelBlock block = bottomUp ? PixelBlock{kPixelsBgr, pixels + step * (height - 1), {0, 0, width, height}, 24, -step}
                                      : PixelBlock{kPixelsBgr, pixels, {0, 0, width, height}, 24, step};
    if (!picture->ReadPixels(block)) return {};
    return bytes;
}

QByteArray QorlibHelper::QorPicture2Bitmap(QorPicture* picture, int* outWidth, int* outHeight)
{
    if (!picture) return {};
    // The rows are read bottom-up from the whole canvas, so every layer lands the right way up.
    const QByteArray bytes = BitmapBytes(picture, outWidth, outHeight, true);
    // The caller's picture is changed: its layer 1 is flipped when this returns, even if no bytes
    // could be made.
    FlipQorPicture(picture);
    return bytes;
}

// Stores the picture's top row first in memory, unlike QorPicture2Bitmap, and leaves the picture
// as it was. For a 0 x 0 layer 1 it returns before the output sizes are set.
QByteArray QorlibHelper::QorPicture2BitmapNotFlipLayer(QorPicture* picture, int* outWidth, int* outHeight)
{
    if (!picture) return {};
    const QorLayer* layer = picture->Layer(1);
    if (layer && layer->Width() == 0 && layer->Height() == 0) return {};
    return BitmapBytes(picture, outWidth, outHeight, false);
}

// The new picture has a canvas but no layer yet; the caller puts one in.
QorPicture* QorlibHelper::CreateQorPicture(int width, int height)
{
    if (width < 1 || height < 1) return nullptr;
    QorPicture* picture = QorPicture::Create();
    picture->SetCanvasSize(width, height);
    return picture;
}

QorPicture* QorlibHelper::DibDataToPicture(const unsigned char* dib, std::size_t dibBytes)
{
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(dib, dibBytes);
    if (!layout) {
        qCDebug(lcPictureHelper) << "not a DIB that fits its" << dibBytes << "bytes";
        return nullptr;
    }
    // These depths can be copied row by row as they are.
    if (layout->bitCount == 24 || layout->bitCount == 32) return DibDataToPicture(*layout);
    // Palette and 16-bit DIBs go through their 24-bit form.
    const QByteArray wide = win::ImageToPackedDib(win::DibToImage(*layout), 24);
    // The layout refers to the bytes of `wide`, which therefore has to live until the pixels have
    // been copied. The call goes to the overload for layouts, so the conversion happens once at
    // most.
    const std::optional<win::DibLayout> wideLayout = win::InspectPackedDib(wide.constData(), std::size_t(wide.size()));
    return wideLayout ? DibDataToPicture(*wideLayout) : nullptr;
}

QorPicture* QorlibHelper::DibDataToPicture(const win::DibLayout& dib)
{
    if (!dib.pixels() || dib.width < 1 || dib.height < 1) return nullptr;
    const QorRect area{0, 0, dib.width, dib.height};
    QorRef<QorLayer> layer(QorLayer::Create());
    layer->SetBitDepth(24);  // a DIB's fourth byte is not an alpha channel
    if (!layer->SetRect(area)) return nullptr;
    QorRef<QorPicture> picture(CreateQorPicture(dib.width, dib.height));
    if (!picture) return nullptr;
    layer->SetBounds(area);
    // The layer must be in the picture before the pixels are written, because
    // DibPictureCtrlSetBits looks up layer 1 there.
    picture->PutLayer(layer.get(), 1);
    if (!DibPictureCtrlSetBits(picture.get(), area, dib, 0, 0)) return nullptr;
    return picture.release();
}

int QorlibHelper::DibPictureCtrlSetBits(QorPicture* picture, const QorRect& area, const win::DibLayout& dib,
                                        int sourceX, int sourceY)
{
    // Rejects empty areas and starting points outside the source or below 0, so the differences
    // computed below cannot come out negative.
    if (!picture || !dib.pixels() || area.left >= area.right || area.top >= area.bottom || sourceX >= dib.width
        || sourceY >= dib.height || area.left < 0 || area.top < 0 || sourceX < 0 || sourceY < 0)
        return 0;
    QorLayer* layer = picture->Layer(1);
    if (!layer || area.left >= picture->Width() || area.top >= picture->Height()) return 0;
    // The width is the smaller of what fits the canvas and what the source has left. On a canvas
    // 100 wide, an area from 80 to 150 leaves 20; a DIB 50 wide read from column 10 has 40, so 20
    // columns are copied.
    const int width = std::min(std::min(picture->Width(), int(area.right)) - area.left, dib.width - sourceX);
    const int height = std::min(std::min(picture->Height(), int(area.bottom)) - area.top, dib.height - sourceY);
    // The source row of the picture's row `sourceY`, stepping to the next picture row in memory.
    const std::ptrdiff_t step = dib.topDown ? std::ptrdiff_t(dib.stride) : -std::ptrdiff_t(dib.stride);
    // The column offset is in whole bytes per pixel: column 10 of a 24-bit DIB begins 30 bytes
    // into the row. The const is cast away because the pixel block, which also serves for reading
    // pictures out, takes a writable pointer.
    auto* first = const_cast<std::uint8_t*>(dib.row(sourceY)) + sourceX * int(dib.bitCount / 8);
    const PixelBlock block{kPixelsBgr, first, {area.left, area.top, area.left + width, area.top + height},
                           int(dib.bitCount), step};
    return layer->WritePixels(block) ? 1 : 0;
}

QorPicture* QorlibHelper::ResamplePicture(QorPicture* picture, long width, long height, int keepAspect)
{
    QorLayer* layer = picture ? picture->Layer(1) : nullptr;
    if (!layer || width < 1 || height < 1 || width > 65535 || height > 65535) return nullptr;
    const QorRect bounds = layer->Bounds();
    const long lw = bounds.width();
    const long lh = bounds.height();
    // Null stands for "nothing to do" as well as for failure; the given picture is not changed in
    // either case.
    if (lw < 1 || lh < 1 || (width == lw && height == lh)) return nullptr;
    ScaleFactors factors{int(width), int(lw), int(height), int(lh), 2};
    if (keepAspect) {
        // Both sides take the factor of the side that reaches the box first. For 400 x 300 into
        // 200 x 200, 400 * 200 = 80000 exceeds 300 * 200 = 60000, so 200 / 400 is used and the
        // result is 200 x 150.
        factors = lw * height <= lh * width ? ScaleFactors{int(height), int(lh), int(height), int(lh), 2}
                                            : ScaleFactors{int(width), int(lw), int(width), int(lw), 2};
    }
    QorRef<QorLayer> scaled(layer->ScaledCopy(factors));
    return scaled && scaled->Width() > 0 && scaled->Height() > 0 ? pictureOfLayer(scaled.get()) : nullptr;
}

int QorlibHelper::DoAutoEnhance(QorPicture* picture)
{
    return RunAdjustment(picture, QorType::EnhanceTool);
}

int QorlibHelper::RotatePicture(QorPicture* picture, int angle)
{
    // Brings the angle into 1 to 360: -90 becomes 270, and 720 becomes 360. No undo step is
    // recorded on this path.
    int a = angle % 360;
    if (a < 1) a += 360;  // 0 is a full turn
    return RotateLayers(picture, a) ? 1 : 0;
}

int QorlibHelper::FindPaintLyr(QorPicture* picture)
{
    return FindPaintBrushLayer(picture);
}

// Flips layer 1 only, in place; other layers and the canvas stay as they are.
void QorlibHelper::FlipQorPicture(QorPicture* picture)
{
    if (picture && hasVisibleLayer1(picture))
        replaceLayer(picture, 1, [](const QorLayer& l) { return l.FlippedCopy(); });
}

// Drawing a source frame into a picture of the output size, shared by the writers that hand whole
// pictures to an encoder.
#include "export/dib_block.h"
#include "export/frame_fit.h"
#include "export/media_writer.h"
#include "pixelmap/rastrum.h"
#include "platform/win/global_memory.h"

namespace encodrix {

// The frame borrows the image, so the image must outlive it. Depths of 12 and 32 bits choose YV12
// and Rgb32, and any other depth is taken as 24-bit RGB. A null image gives an empty frame.
MapDib CMediaWriter::FrameOfImage(OmbrImage* image)
{
    MapDib frame{};
    if (!image) return frame;
    frame.kind = MapKindOmbr;
    frame.width = image->width;
    frame.height = image->height;
    frame.layout = image->bitsPerPixel == 12 ? MapLayoutYV12 : image->bitsPerPixel == 32 ? MapLayoutRgb32 : MapLayoutRgb24;
    frame.object = image;
    return frame;
}

// Draws the frame upright at the setting's size and turns the finished picture afterwards, so the
// fit ignores the rotation. The caller owns the returned handle; null means there was no source
// object, or an allocation, drawing or turning step failed.
win::HGLOBAL CMediaWriter::DrawOutputPicture(const MapDib& frame, int rotation)
{
    if (!frame.object) return nullptr;
    const int width = m_setting.body.width, height = m_setting.body.height;
    win::RECT dst{0, 0, width, height};
    const std::optional<win::RECT> cropped = m_crop ? CropInsideFrame(*m_crop, frame.width, frame.height) : std::nullopt;
    win::RECT crop = cropped.value_or(win::RECT{0, 0, win::LONG(frame.width), win::LONG(frame.height)});
    std::int64_t a = 0, b = 0;
    SourceAspect(frame.width, frame.height, frame.aspectX, frame.aspectY, cropped ? &crop : nullptr, a, b);
    // The aspect ratio counts only when both halves are set; otherwise the output's pixel size
    // stands in for it.
    const bool outputAspect = m_setting.body.aspectX != 0 && m_setting.aspectY != 0;
    FitRect(false, &dst, &crop, a, b, outputAspect ? int(m_setting.body.aspectX) : width,
            outputAspect ? int(m_setting.aspectY) : height);
    // Null makes the drawing calls take the whole frame.
    win::RECT* srcRect = cropped ? &crop : nullptr;

    const bool yv12 = m_setting.drawYv12 != 0;
    DibBlock picture{CreateDIB(width, height, yv12 ? 12 : 24)};
    if (!picture.block) return nullptr;
    BeforeDraw(picture.block, MapKindHDib, yv12);
    const int drawn = yv12 ? DrawYv12(picture.block, MapKindHDib, &dst, frame, srcRect)
                           : ResizeMap(picture.block, MapKindHDib, 0, &dst, frame.object, MapKind(frame.kind), 0,
                                       srcRect, 1);
    if (!drawn) return nullptr;
    AfterDraw(picture.block, MapKindHDib, yv12);
    if (rotation != 90 && rotation != 180 && rotation != 270) return picture.release();

    // A quarter turn swaps the sides: a 640 x 480 picture turned by 90 needs a 480 x 640 block,
    // while 180 keeps the size.
    const bool quarter = rotation != 180;
    DibBlock turned{CreateDIB(quarter ? height : width, quarter ? width : height, yv12 ? 12 : 24)};
    if (!turned.block) return nullptr;
    const bool ok = yv12 ? RotateYV12Dib(turned.block, picture.block, width, height, unsigned(rotation)) == win::S_OK
                         : RotateMap(turned.block, MapKindHDib, 0, nullptr, picture.block, MapKindHDib, 0, nullptr,
                                     rotation) != 0;
    return ok ? turned.release() : nullptr;
}

}  // namespace encodrix

#include "export/gif_writer.h"

#include "export/colour/planar_kernels.h"
#include "export/frame_fit.h"
#include "export/gif_encoding.h"
#include "pixelmap/rastrum.h"

#include <memory>
#include <vector>

namespace encodrix {
namespace {

void putU16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

// Frees a DIB block when it goes out of scope.
struct DibBlock {
    win::HGLOBAL block;
    ~DibBlock()
    {
        if (block) win::GlobalFree(block);
    }
};

}  // namespace

GifWriter::GifWriter(const tagSAVE_SETTING_EX& setting) : CMediaWriter(setting)
{
    if (m_setting.cropRect) m_crop = *m_setting.cropRect;
    m_cpuFeatures = GetCpuFeatures();
    m_result = win::E_FAIL;
    if (!m_file.Create(FileSystemPath(m_setting.body.path))) return;
    std::vector<std::uint8_t> head{'G', 'I', 'F', '8', '9', 'a'};
    putU16(head, m_setting.body.width);
    putU16(head, m_setting.body.height);
    head.insert(head.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) {
        const auto rgb = gif::PaletteColour(i);
        head.insert(head.end(), rgb.begin(), rgb.end());
    }
    if (m_file.Append(head.data(), head.size())) m_result = win::S_OK;
}

GifWriter::~GifWriter()
{
    const std::uint8_t trailer = 0x3B;
    m_file.Append(&trailer, 1);
}

int GifWriter::WriteAudio(const void*, std::uint32_t bytes)
{
    AdvanceAudioBytes(bytes);
    return 1;
}

int GifWriter::WriteVideoImage(OmbrImage* image, int)
{
    if (!image) return 0;
    MapDib frame{};
    frame.kind = MapKindOmbr;
    frame.width = image->width;
    frame.height = image->height;
    frame.layout = image->bitsPerPixel == 12 ? MapLayoutYV12 : image->bitsPerPixel == 32 ? MapLayoutRgb32 : MapLayoutRgb24;
    frame.object = image;
    return writeFrame(frame);
}

int GifWriter::WriteMapDib(MapDib* frame, int)
{
    return frame && frame->object ? writeFrame(*frame) : 0;
}

win::HGLOBAL GifWriter::drawFrame(const MapDib& frame)
{
    const int width = m_setting.body.width, height = m_setting.body.height;
    win::RECT dst{0, 0, width, height};
    win::RECT crop = m_crop.value_or(win::RECT{0, 0, win::LONG(frame.width), win::LONG(frame.height)});
    std::int64_t a = 0, b = 0;
    SourceAspect(frame.width, frame.height, frame.aspectX, frame.aspectY, m_crop ? &crop : nullptr, a, b);
    const bool outputAspect = m_setting.body.aspectX != 0 && m_setting.aspectY != 0;
    FitRect(false, &dst, &crop, a, b, outputAspect ? int(m_setting.body.aspectX) : width,
            outputAspect ? int(m_setting.aspectY) : height);
    win::RECT* srcRect = m_crop ? &crop : nullptr;

    DibBlock rgb{CreateDIB(width, height, 24)};
    if (!rgb.block) return nullptr;
    if (!m_setting.drawYv12) {
        BeforeDraw(rgb.block, MapKindHDib, 0);
        if (!ResizeMap(rgb.block, MapKindHDib, 0, &dst, frame.object, MapKind(frame.kind), 0, srcRect, 1)) return nullptr;
        AfterDraw(rgb.block, MapKindHDib, 0);
    } else {
        DibBlock yv12{CreateDIB(width, height, 12)};
        if (!yv12.block) return nullptr;
        BeforeDraw(yv12.block, MapKindHDib, 1);
        if (!DrawYv12(yv12.block, MapKindHDib, &dst, frame, srcRect)) return nullptr;
        void* in = win::GlobalLock(yv12.block);
        auto* out = static_cast<std::uint8_t*>(win::GlobalLock(rgb.block));
        Yv12Planes planes;
        const bool ok = Yv12PlanesOfDib(in, win::GlobalSize(yv12.block), planes) && out;
        if (ok) {
            const PlanarPicture picture{planes.y, planes.u, planes.v, planes.yPitch, planes.chromaPitch,
                                        planes.chromaPitch};
            PlanarToRgb24With(m_cpuFeatures, out + sizeof(win::BITMAPINFOHEADER), int((width * 3 + 3) / 4 * 4),
                              picture, width, -height);
        }
        win::GlobalUnlock(yv12.block);
        win::GlobalUnlock(rgb.block);
        if (!ok) return nullptr;
    }
    const win::HGLOBAL result = rgb.block;
    rgb.block = nullptr;
    return result;
}

int GifWriter::writeFrame(const MapDib& frame)
{
    DibBlock rgb{drawFrame(frame)};
    if (!rgb.block) return 0;
    const int width = m_setting.body.width, height = m_setting.body.height;
    const auto* bytes = static_cast<const std::uint8_t*>(win::GlobalLock(rgb.block));
    if (!bytes) return 0;
    const std::vector<std::uint8_t> indices =
        gif::DitherBottomUpBgr(bytes + sizeof(win::BITMAPINFOHEADER), width, height);
    win::GlobalUnlock(rgb.block);

    const double rate = m_setting.body.frameRate;
    const auto delay = std::uint8_t(rate > 0 ? int(100.0 / rate) : 0);
    std::vector<std::uint8_t> image{0x21, 0xF9, 0x04, 0x80, delay, 0x00, 0x00, 0x00, 0x2C, 0, 0, 0, 0};
    putU16(image, unsigned(width));
    putU16(image, unsigned(height));
    image.push_back(0x00);
    const std::vector<std::uint8_t> data = gif::CompressImage(indices);
    image.insert(image.end(), data.begin(), data.end());
    if (!m_file.Append(image.data(), image.size())) return 0;
    AdvanceVideoFrames(1);
    return 1;
}

}  // namespace encodrix

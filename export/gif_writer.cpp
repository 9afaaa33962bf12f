/*
 * Turns drawn video pictures into an animated GIF, appended piece by piece to one output file. The
 * constructor writes the header and palette, then both video entry points lead to writeFrame,
 * which draws, dithers, compresses and appends one image. Close adds the trailer byte and must
 * come last. Image delays come from the base class's video position, which this code moves on only
 * after an image has been appended.
 */
#include "export/gif_writer.h"

#include "export/colour/planar_kernels.h"
#include "export/dib_block.h"
#include "export/gif_encoding.h"
#include "pixelmap/rastrum.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace encodrix {
namespace {

// GIF stores 16-bit values low byte first, so 720 (0x02D0) goes out as D0 02.
void putU16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

GifWriter::GifWriter(const tagSAVE_SETTING_EX& setting) : CMediaWriter(setting)
{
    m_cpuFeatures = GetCpuFeatures();
    // Failure stays the result until the header and palette have been written in full.
    m_result = win::E_FAIL;
    if (!m_file.Create(FileSystemPath(m_setting.body.path))) return;
    std::vector<std::uint8_t> head{'G', 'I', 'F', '8', '9', 'a'};
    putU16(head, m_setting.body.width);
    putU16(head, m_setting.body.height);
    // 0xF7 announces a global table of 256 colours, so the loop below has to add exactly 256
    // entries.
    head.insert(head.end(), {0xF7, 0, 0});
    for (int i = 0; i < 256; ++i) {
        const auto rgb = gif::PaletteColour(i);
        head.insert(head.end(), rgb.begin(), rgb.end());
    }
    if (m_file.Append(head.data(), head.size())) m_result = win::S_OK;
}

GifWriter::~GifWriter()
{
    Close();
}

bool GifWriter::Close()
{
    if (m_closed) return m_closedOk;
    // Set before the work, so that the destructor's call after an explicit Close returns the first
    // result and adds no second trailer.
    m_closed = true;
    const std::uint8_t trailer = 0x3B;
    const bool appended = m_file.IsOpen() && m_file.Append(&trailer, 1);
    const bool closed = m_file.Close();
    return m_closedOk = appended && closed && !m_writeFailed;
}

int GifWriter::WriteAudio(const void*, std::uint32_t bytes)
{
    AdvanceAudioBytes(bytes);
    return 1;
}

int GifWriter::WriteVideoImage(OmbrImage* image, int count)
{
    return image ? writeFrame(FrameOfImage(image), count) : 0;
}

int GifWriter::WriteMapDib(MapDib* frame, int count)
{
    return frame && frame->object ? writeFrame(*frame, count) : 0;
}

win::HGLOBAL GifWriter::drawFrame(const MapDib& frame)
{
    DibBlock picture{DrawOutputPicture(frame, 0)};
    if (!picture.block || !m_setting.drawYv12) return picture.release();
    const int width = m_setting.body.width, height = m_setting.body.height;
    DibBlock rgb{CreateDIB(width, height, 24)};
    if (!rgb.block) return nullptr;
    void* in = win::GlobalLock(picture.block);
    auto* out = static_cast<std::uint8_t*>(win::GlobalLock(rgb.block));
    Yv12Planes planes;
    const bool ok = Yv12PlanesOfDib(in, win::GlobalSize(picture.block), planes) && out;
    if (ok) {
        const PlanarPicture yuv{planes.y, planes.u, planes.v, planes.yPitch, planes.chromaPitch, planes.chromaPitch};
        // DIB rows are padded to four bytes: a width of 101 gives 303 bytes, rounded up to 304.
        PlanarToRgb24With(m_cpuFeatures, out + sizeof(win::BITMAPINFOHEADER), int((width * 3 + 3) / 4 * 4), yuv,
                          width, -height);
    }
    win::GlobalUnlock(picture.block);
    win::GlobalUnlock(rgb.block);
    return ok ? rgb.release() : nullptr;
}

int GifWriter::writeFrame(const MapDib& frame, int count)
{
    const int frames = count < 1 ? 1 : count;
    DibBlock rgb{drawFrame(frame)};
    if (!rgb.block) return 0;
    const int width = m_setting.body.width, height = m_setting.body.height;
    const auto* bytes = static_cast<const std::uint8_t*>(win::GlobalLock(rgb.block));
    if (!bytes) return 0;
    const std::vector<std::uint8_t> indices =
        gif::DitherBottomUpBgr(bytes + sizeof(win::BITMAPINFOHEADER), width, height);
    win::GlobalUnlock(rgb.block);

    // The image shows from its own time to the next one's, in hundredths of a second counted from
    // the start, so that delays rounded to hundredths never drift from the source's times.
    const auto centiseconds = [](std::int64_t position) { return (position + 50'000) / 100'000; };
    // With a frame duration of 333,333 the first three delays are 3, 4 and 3 hundredths, ten in
    // all. The cap keeps the value within the two bytes written below.
    const std::int64_t delay = std::min<std::int64_t>(
        centiseconds(m_videoPosition + frames * m_frameDuration) - centiseconds(m_videoPosition), 0xFFFF);
    std::vector<std::uint8_t> image{0x21, 0xF9, 0x04, 0x80, std::uint8_t(delay), std::uint8_t(delay >> 8),
                                    0x00, 0x00, 0x2C, 0, 0, 0, 0};
    putU16(image, unsigned(width));
    putU16(image, unsigned(height));
    image.push_back(0x00);
    const std::vector<std::uint8_t> data = gif::CompressImage(indices);
    image.insert(image.end(), data.begin(), data.end());
    if (!m_file.Append(image.data(), image.size())) {
        // Remembered so that Close reports the failure even if later images succeed.
        m_writeFailed = true;
        return 0;
    }
    AdvanceVideoFrames(frames);
    return 1;
}

}  // namespace encodrix

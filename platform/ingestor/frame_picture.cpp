#include "platform/ingestor/frame_picture.h"

#include "pixelmap/map_types.h"
#include "platform/ingestor/ingestor.h"
#include "platform/win/dib.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace ingestor {
namespace {

constexpr int kBits = 24;
// Pictures at least this large are converted on several threads.
constexpr int kThreadedPixels = 640 * 480;
// The scaler's vector code writes rows in blocks of this many pixels.
constexpr int kScalerBlockPixels = 16;

// The stored rows belong to the picture block, not to the frame drawn into them.
void keepBuffer(void*, std::uint8_t*) {}

// The field order of a MapDib: 0 progressive, 1 top field first, 2 bottom field first.
std::uint32_t fieldOrder(const AVFrame& frame)
{
    if (!frame.interlaced_frame) return 0;
    return frame.top_field_first ? 1 : 2;
}

}  // namespace

PictureScaler::~PictureScaler()
{
    sws_freeContext(m_context);
}

bool PictureScaler::prepare(const AVFrame& frame, int width, int height)
{
    if (m_context && frame.width == m_srcWidth && frame.height == m_srcHeight && frame.format == m_srcFormat &&
        width == m_dstWidth && height == m_dstHeight)
        return true;
    sws_freeContext(m_context);
    m_context = sws_alloc_context();
    if (!m_context) return false;
    const bool threaded = std::int64_t(width) * height >= kThreadedPixels;
    av_opt_set_int(m_context, "srcw", frame.width, 0);
    av_opt_set_int(m_context, "srch", frame.height, 0);
    av_opt_set_int(m_context, "src_format", frame.format, 0);
    av_opt_set_int(m_context, "dstw", width, 0);
    av_opt_set_int(m_context, "dsth", height, 0);
    av_opt_set_int(m_context, "dst_format", AV_PIX_FMT_BGR24, 0);
    av_opt_set_int(m_context, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(m_context, "threads", threaded ? 0 : 1, 0);
    if (sws_init_context(m_context, nullptr, nullptr) < 0) {
        sws_freeContext(m_context);
        m_context = nullptr;
        return false;
    }
    m_srcWidth = frame.width;
    m_srcHeight = frame.height;
    m_srcFormat = frame.format;
    m_dstWidth = width;
    m_dstHeight = height;
    return true;
}

win::HGLOBAL PictureScaler::Draw(const AVFrame& frame, int width, int height, win::HRESULT& result)
{
    result = win::E_FAIL;
    if (width <= 0 || height <= 0 || width > kMaxOutputSide || height > kMaxOutputSide) {
        result = win::E_INVALIDARG;
        return nullptr;
    }
    if (frame.width <= 0 || frame.height <= 0 || !prepare(frame, width, height)) return nullptr;

    const std::size_t stride = win::DibRowStride(width, kBits);
    const std::size_t imageBytes = stride * std::size_t(height);
    win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE, sizeof(win::BITMAPINFOHEADER) + imageBytes);
    auto* header = static_cast<win::BITMAPINFOHEADER*>(win::GlobalLock(block));
    if (!header) {
        win::GlobalFree(block);
        result = win::E_OUTOFMEMORY;
        return nullptr;
    }
    *header = win::BITMAPINFOHEADER{};
    header->biWidth = width;
    header->biHeight = height;
    header->biBitCount = kBits;
    header->biSizeImage = static_cast<win::DWORD>(imageBytes);
    std::uint8_t* pixels = reinterpret_cast<std::uint8_t*>(header + 1);
    const std::size_t rowBytes = std::size_t(width) * 3;
    if (stride != rowBytes)
        for (int row = 0; row < height; ++row) std::memset(pixels + row * stride + rowBytes, 0, stride - rowBytes);

    // The scaler writes the picture top row first. Its vector code writes whole blocks of pixels,
    // past the end of a row whose width is not a multiple of the block: such a picture is drawn into
    // a padded frame whose rows are then stored bottom-up; any other is drawn straight into the
    // stored rows, upwards from the last.
    AVFrame* target = av_frame_alloc();
    bool drawn = false;
    if (target) {
        target->format = AV_PIX_FMT_BGR24;
        target->width = width;
        target->height = height;
        if (width % kScalerBlockPixels == 0) {
            target->data[0] = pixels + (std::size_t(height) - 1) * stride;
            target->linesize[0] = -static_cast<int>(stride);
            target->buf[0] = av_buffer_create(pixels, imageBytes, keepBuffer, nullptr, 0);
            drawn = target->buf[0] && sws_scale_frame(m_context, target, &frame) >= 0;
        } else {
            drawn = av_frame_get_buffer(target, 0) == 0 && sws_scale_frame(m_context, target, &frame) >= 0;
            for (int row = 0; drawn && row < height; ++row)
                std::memcpy(pixels + (std::size_t(height) - 1 - std::size_t(row)) * stride,
                            target->data[0] + std::ptrdiff_t(row) * target->linesize[0], rowBytes);
        }
        av_frame_free(&target);
    }
    win::GlobalUnlock(block);
    if (!drawn) {
        win::GlobalFree(block);
        return nullptr;
    }
    result = win::S_OK;
    return block;
}

win::HGLOBAL DrawFrameRecord(const AVFrame& frame, const PictureRequest& request, PictureScaler& scaler,
                             MapDib* record, win::HRESULT& result)
{
    const int width = request.width > 0 ? request.width : frame.width;
    const int height = request.height > 0 ? request.height : frame.height;
    win::HGLOBAL block = scaler.Draw(frame, width, height, result);
    if (!block || !record) return block;
    record->kind = MapKindHDib;
    record->fieldOrder = fieldOrder(frame);
    record->ownsObject = 1;
    record->layout = MapLayoutRgb24;
    record->width = static_cast<std::uint32_t>(width);
    record->height = static_cast<std::uint32_t>(height);
    record->aspectX = static_cast<std::uint32_t>(request.aspectX);
    record->aspectY = static_cast<std::uint32_t>(request.aspectY);
    record->object = block;
    return block;
}

}  // namespace ingestor

/*
 * Converts a packed DIB to a BGR24 frame once, on creation, and draws that same frame for every
 * request, whatever the position. Create builds a summary of one video stream and hands it with
 * the frame to the private constructor; GetVideoFrameData then scales the frame into a new block.
 * The picture stays unchanged after that, so the lock is there for the scaler, whose context is
 * replaced when the asked size changes.
 */
#include "platform/ingestor/image_media_object.h"

#include "platform/ingestor/ingestor.h"
#include "platform/ingestor/media_output.h"
#include "platform/win/dib_image.h"
#include "platform/win/global_memory.h"

extern "C" {
#include <libavutil/rational.h>
}

#include <climits>
#include <cstring>

namespace ingestor {
namespace {

// The picture as a BGR24 frame; null when the block holds no packed DIB.
FramePtr pictureOf(void* dibBlock, int& bitsPerPixel)
{
    auto block = static_cast<win::HGLOBAL>(dibBlock);
    const void* bytes = win::GlobalLock(block);
    if (!bytes) return nullptr;
    const std::optional<win::DibLayout> layout = win::InspectPackedDib(bytes, win::GlobalSize(block));
    QImage image;
    if (layout) {
        bitsPerPixel = static_cast<int>(layout->bitCount);
        image = win::DibToImage(*layout).convertToFormat(QImage::Format_BGR888);
    }
    win::GlobalUnlock(block);
    FramePtr frame = MakeFrame();
    // Tested only after the unlock, so that a failed inspection or conversion does not leave the
    // caller's block locked.
    if (image.isNull() || !frame) return nullptr;
    frame->format = AV_PIX_FMT_BGR24;
    frame->width = image.width();
    frame->height = image.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
    const std::size_t rowBytes = std::size_t(image.width()) * 3;
    // Row by row, because the two strides can differ: at width 5 a row has 15 bytes of pixels,
    // QImage pads it to 16, and the frame has its own alignment.
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(frame->data[0] + std::ptrdiff_t(row) * frame->linesize[0], image.constScanLine(row), rowBytes);
    return frame;
}

}  // namespace

std::unique_ptr<ImageMediaObject> ImageMediaObject::Create(void* dibBlock, DWORD durationMs, HRESULT& result)
{
    int bitsPerPixel = 0;
    FramePtr picture = pictureOf(dibBlock, bitsPerPixel);
    if (!picture) {
        result = win::E_INVALIDARG;
        return nullptr;
    }
    MediaSummary summary;
    VideoSummary& video = summary.video;
    video.streamIndex = 0;
    video.width = picture->width;
    video.height = picture->height;
    video.bitsPerPixel = bitsPerPixel;
    // Clamped before the cast, since a DWORD above 2147483647 would turn negative as an int.
    video.durationMs = static_cast<int>(std::min<DWORD>(durationMs, INT_MAX));
    video.frameCount = 1;
    video.decodable = true;
    // Pixels count as square, so the aspect is the reduced size: 640 x 480 gives 4:3.
    av_reduce(&video.aspectX, &video.aspectY, video.width, video.height, INT_MAX);
    result = win::S_OK;
    return std::unique_ptr<ImageMediaObject>(new ImageMediaObject(std::move(picture), std::move(summary)));
}

ImageMediaObject::ImageMediaObject(FramePtr picture, MediaSummary summary)
    : SummaryMediaObject(std::move(summary)), m_picture(std::move(picture))
{
}

HRESULT ImageMediaObject::AudioSeekTo(int) { return kNoAudio; }
// One frame serves all positions, so a valid seek has nothing to store.
HRESULT ImageMediaObject::VideoSeekTo(int ms) { return ms >= 0 ? win::S_OK : win::E_INVALIDARG; }
HRESULT ImageMediaObject::GetAudioData(int, int, void**, DWORD*, const win::WAVEFORMATEX*) { return kNoAudio; }
HRESULT ImageMediaObject::SetAudioState(int, DWORD) { return kNoAudio; }
HRESULT ImageMediaObject::SetVideoState(int state, DWORD) { return state >= 0 && state <= 2 ? win::S_OK : win::E_INVALIDARG; }
HRESULT ImageMediaObject::InitializeAudioStream(const win::WAVEFORMATEX*, DWORD) { return kNoAudio; }

int ImageMediaObject::IsImage() { return 1; }
int ImageMediaObject::GetMediaPath(char16_t*) { return 0; }

int ImageMediaObject::GetAudioOutputFormat(win::WAVEFORMATEX*) { return 0; }

void* ImageMediaObject::GetVideoFrameData(DWORD, MapDib* frame, HRESULT* result)
{
    HRESULT status = win::S_OK;
    void* object = nullptr;
    {
        // Held through the drawing, as two threads would otherwise share or replace one scaling
        // context.
        std::lock_guard lock(m_lock);
        object = DrawFrameRecord(*m_picture, pictureRequest(), m_scaler, frame, status);
    }
    if (result) *result = status;
    return object;
}

}  // namespace ingestor

// The media object over a still picture held in memory: a video of one frame that lasts as long as
// its creator said, with no sound.
#pragma once

#include "platform/ingestor/av_handles.h"
#include "platform/ingestor/summary_media_object.h"

#include <memory>
#include <mutex>

namespace ingestor {

class ImageMediaObject final : public SummaryMediaObject {
public:
    // The picture of a packed DIB in a global memory block; null with the reason in `result` when
    // the block holds no picture.
    static std::unique_ptr<ImageMediaObject> Create(void* dibBlock, DWORD durationMs, HRESULT& result);

    HRESULT AudioSeekTo(int ms) override;
    HRESULT VideoSeekTo(int ms) override;
    HRESULT GetAudioData(int startMs, int endMs, void** data, DWORD* length, const win::WAVEFORMATEX* format) override;
    HRESULT SetAudioState(int state, DWORD param) override;
    HRESULT SetVideoState(int state, DWORD param) override;
    HRESULT InitializeAudioStream(const win::WAVEFORMATEX* outputFormat, DWORD flags) override;
    int IsImage() override;
    int GetMediaPath(char16_t* buffer) override;
    int GetAudioOutputFormat(win::WAVEFORMATEX* format) override;
    void* GetVideoFrameData(DWORD positionMs, MapDib* frame, HRESULT* result) override;

private:
    ImageMediaObject(FramePtr picture, MediaSummary summary);

    const FramePtr m_picture;  // BGR24
    std::mutex m_lock;
    PictureScaler m_scaler;
};

}  // namespace ingestor

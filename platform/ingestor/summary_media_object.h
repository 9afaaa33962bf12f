// What every media object answers from the summary taken when it was made: what the media holds,
// its sizes, durations, rates, formats and names, and the frame size its caller asked for.
#pragma once

#include "platform/ingestor/frame_picture.h"
#include "platform/ingestor/media_output.h"
#include "platform/ingestor/media_summary.h"
#include "platform/ingestor/stream_source.h"

namespace ingestor {

class SummaryMediaObject : public CStreamSource {
public:
    HRESULT InitializeVideoStream(DWORD sizeWord, DWORD flags) override;
    int IsVideo(int param) override;
    int IsAudio() override;
    int GetVideoFrameColorBits() override;
    int GetVideoFrameSize(int* width, int* height) override;
    int GetVideoOutputFrameSize(int* width, int* height) override;
    int GetDurations(int* videoMs, int* audioMs) override;
    int GetTotalVideoFrameNumber() override;
    double GetVideoFrameRate() override;
    int GetMediaType(int param) override;
    int GetAudioFormat(win::WAVEFORMATEX* format) override;
    int GetCodecName(char16_t* videoName, char16_t* audioName) override;
    int AudioCanBeRendered() override;
    int VideoCanBeRendered() override;
    HRESULT GetAspectRatio(win::SIZE* aspect) override;
    bool FillStreamInformation(tagSTREAM_INFORMATION& info) override;

protected:
    explicit SummaryMediaObject(MediaSummary summary) : m_summary(std::move(summary)) {}

    // What a frame drawn now is asked to look like.
    PictureRequest pictureRequest() const;

    const MediaSummary m_summary;
    OutputFrameSize m_outputSize;
};

}  // namespace ingestor

// The FFmpeg audio decoder: compressed (or other PCM) audio in, 16-bit PCM out at the stream's
// sample rate, mono or stereo (more channels are mixed down to two).
#pragma once

#include "platform/dshow/ffmpeg_decoder.h"

#include <optional>

struct SwrContext;

namespace dshow {

class FfmpegAudioDecoder final : public FfmpegDecoder {
public:
    FfmpegAudioDecoder(const CLSID& clsid, std::vector<AVCodecID> codecs);

    HRESULT CheckTransform(const MediaType& input, const MediaType& output) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

protected:
    bool PassesThrough(const AVCodecParameters& parameters) const override;
    HRESULT DeliverFrame(AVFrame* frame) override;
    void ResetStream() override;

private:
    ~FfmpegAudioDecoder() override;
    bool PrepareResampler(const AVFrame* frame, int channels, int rate);

    SwrContext* m_resampler = nullptr;
    AVChannelLayout m_inputLayout{};
    int m_inputFormat = -1;
    int m_inputRate = 0;
    std::optional<REFERENCE_TIME> m_nextStart;
    std::vector<std::int16_t> m_converted;
};

}  // namespace dshow

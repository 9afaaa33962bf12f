// The FFmpeg audio decoder: compressed (or other PCM) audio in, 16-bit PCM out at the stream's
// sample rate, mono or stereo (more channels are mixed down to two), or, where the registration
// says so, in the stream's own channels. Its sound-output setting (ICodecAPI) chooses between the
// two for the next connection of its output.
#pragma once

#include "platform/dshow/ffmpeg_decoder.h"

#include <atomic>
#include <optional>

struct SwrContext;

namespace dshow {

class FfmpegAudioDecoder final : public Extends<FfmpegDecoder, ICodecAPI> {
public:
    FfmpegAudioDecoder(const CLSID& clsid, std::vector<AVCodecID> codecs, bool ownChannels = false);

    // ICodecAPI: the sound output (kCodecSoundOutput) only.
    HRESULT IsSupported(const GUID& setting) override;
    HRESULT GetValue(const GUID& setting, std::u16string* value) override;
    HRESULT SetValue(const GUID& setting, const std::u16string& value) override;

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

    win::WAVEFORMATEX OutputFormat(const win::WAVEFORMATEX& input) const;

    std::atomic<int> m_channelLimit;  // 2 mixes down to stereo; 8 keeps the stream's own channels
    SwrContext* m_resampler = nullptr;
    AVChannelLayout m_inputLayout{};
    int m_inputFormat = -1;
    int m_inputRate = 0;
    std::optional<REFERENCE_TIME> m_nextStart;
    std::vector<std::int16_t> m_converted;
};

}  // namespace dshow

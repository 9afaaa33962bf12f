// Reads the sound of a time range as PCM. Sample n of a format at rate R lies at n / R seconds on
// the media's timeline, so a range [start, end) holds floor(end x R / 1000) - floor(start x R / 1000)
// samples and ranges that follow each other join without a gap. Sound that starts after a range's
// start is preceded by silence; reads that continue where the last one ended decode on.
#pragma once

#include "platform/ingestor/pcm_format.h"
#include "platform/ingestor/stream_decoder.h"

#include <cstdint>
#include <vector>

struct SwrContext;

namespace ingestor {

class AudioReader {
public:
    explicit AudioReader(std::int64_t originUs);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    bool Open(FormatContextPtr input, int streamIndex);
    // Appends the samples of [startMs, endMs) in `format` to `out`: S_OK, or kNoMoreSamples when
    // the range holds none (empty, or past the end of the sound).
    win::HRESULT Read(std::int64_t startMs, std::int64_t endMs, const PcmFormat& format, std::vector<std::uint8_t>& out);
    // Positions the reader so that a read of `format` from startMs continues without a seek.
    void MoveTo(std::int64_t startMs, const PcmFormat& format);

private:
    struct ResamplerInput {
        int rate = 0;
        int format = -1;
        std::uint64_t layoutMask = 0;
        int channels = 0;
        friend bool operator==(const ResamplerInput&, const ResamplerInput&) = default;
    };

    // The first sample of a read from startMs, with the reader positioned there.
    std::int64_t prepare(std::int64_t startMs, const PcmFormat& format);
    void reposition(std::int64_t sample);
    bool decodeMore();
    void takeFrame(AVFrame& frame);
    void convert(const AVFrame* frame);
    bool configure(const AVFrame& frame);
    void resetResampler();
    std::int64_t sampleIndexOf(std::int64_t streamTime) const;
    int storedSampleBytes() const;
    void appendSamples(const std::uint8_t* samples, std::int64_t count, std::vector<std::uint8_t>& out) const;
    void appendSilence(std::int64_t count, std::vector<std::uint8_t>& out) const;

    const std::int64_t m_originUs;
    StreamDecoder m_decoder;
    FramePtr m_frame = MakeFrame();
    SwrContext* m_resampler = nullptr;
    ResamplerInput m_resamplerInput;
    PcmFormat m_format;

    // Converted samples not given yet (stored interleaved; 24-bit samples as 32-bit) and the
    // index of the first of them.
    std::vector<std::uint8_t> m_pending;
    std::int64_t m_pendingStart = 0;
    bool m_pendingStartKnown = false;
    std::int64_t m_cursor = 0;  // where the last read ended, or where a seek went
    bool m_positioned = false;  // m_cursor holds
    bool m_atStart = true;      // nothing was read since opening
    bool m_ended = false;
};

}  // namespace ingestor

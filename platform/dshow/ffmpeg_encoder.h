// A compressor filter on an FFmpeg encoder: uncompressed pictures (RGB24 or RGB32 bitmaps) or PCM
// sound in, the encoder's packets out, typed as this layer's decoders read them. The encoder is
// opened when streaming starts, drained at the end of a stream and started again after a flush.
#pragma once

#include "platform/dshow/transform_filter.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <memory>
#include <string>

struct SwsContext;
struct SwrContext;
struct AVAudioFifo;

namespace dshow {

class FfmpegEncoder final : public TransformFilter {
public:
    // `encoder`: the FFmpeg encoder's name; `fourcc`: the four-character code its pictures carry
    // (0: the codec's usual one).
    FfmpegEncoder(const CLSID& clsid, AVMediaType kind, std::string encoder, std::uint32_t fourcc);

    HRESULT CheckInputType(const MediaType& input) override;
    HRESULT CheckTransform(const MediaType& input, const MediaType& output) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT GetMediaType(int position, MediaType* type) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;

private:
    ~FfmpegEncoder() override;

    struct ContextFree {
        void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    };
    using Context = std::unique_ptr<AVCodecContext, ContextFree>;

    // An encoder set up for `input`, opened; null when the encoder refuses it.
    Context OpenFor(const MediaType& input) const;
    HRESULT EncodePicture(IMediaSample* sample);
    HRESULT EncodeSound(IMediaSample* sample);
    // Sends one frame (null: the end) and delivers every packet that comes out.
    HRESULT Encode(AVFrame* frame);
    // Encodes the queued sound in the encoder's frame size; `all` pads the last frame with silence.
    HRESULT EncodeQueuedSound(bool all);
    void Reset();

    const AVMediaType m_kind;
    const std::string m_encoder;
    const std::uint32_t m_fourcc;
    Context m_context;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    SwrContext* m_resampler = nullptr;
    AVAudioFifo* m_queue = nullptr;
    REFERENCE_TIME m_origin = -1;  // the stream time of the first input, -1 before it
    std::int64_t m_nextPts = 0;    // in the encoder's time base: the next picture's earliest, the next sound's
};

}  // namespace dshow

// What the FFmpeg decoders share: the codec chosen from the input type (limited to the codecs a
// registration names), opened when streaming starts, fed on the filter's streaming thread, drained
// at the end of a stream and reset by a flush. Each decoded frame goes to DeliverFrame. Packets that
// carry only a decoding-order time (a media time) give their frames those times smallest first.
#pragma once

#include "platform/dshow/ffmpeg_media_types.h"
#include "platform/dshow/transform_filter.h"

#include <functional>
#include <queue>
#include <vector>

namespace dshow {

class FfmpegDecoder : public TransformFilter {
public:
    // `codecs`: what this registration decodes; empty decodes every codec of the kind. The input
    // queue holds `queueCapacity` packets, or `queueBytes` bytes of them when given.
    FfmpegDecoder(const CLSID& clsid, AVMediaType kind, std::vector<AVCodecID> codecs, std::size_t queueCapacity,
                  std::size_t queueBytes = 0);

    HRESULT CheckInputType(const MediaType& input) override;
    HRESULT StartStreaming() override;
    HRESULT StopStreaming() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
    HRESULT EndFlush() override;

protected:
    ~FfmpegDecoder() override;
    // Codecs that need no decoder of this kind (the renderers take them as they come).
    virtual bool PassesThrough(const AVCodecParameters& parameters) const = 0;
    // One decoded frame, its times in 100-nanosecond units relative to the segment.
    virtual HRESULT DeliverFrame(AVFrame* frame) = 0;
    // The stream starts again (after opening or a flush).
    virtual void ResetStream() {}

private:
    HRESULT DrainFrames();

    const AVMediaType m_kind;
    const std::vector<AVCodecID> m_codecs;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    std::priority_queue<REFERENCE_TIME, std::vector<REFERENCE_TIME>, std::greater<>> m_decodeOrderTimes;
};

}  // namespace dshow

// One stream of a media input with its decoder: frames in presentation order, and repositioning.
// A damaged packet is skipped; a stream that keeps failing ends with the decoder's error.
#pragma once

#include "platform/ingestor/av_handles.h"
#include "platform/ingestor/media_input.h"

#include <climits>
#include <cstdint>

struct AVStream;

namespace ingestor {

struct SeekOutcome {
    bool decoded = false;    // the frame holds the first frame decoded after the seek
    bool fromStart = false;  // the seek went back to the start of the media
};

class StreamDecoder {
public:
    // Opens the decoder of stream `index`; false when the stream has no decoder here. threads 0:
    // as many as the machine has.
    bool Open(FormatContextPtr input, int index, int threads);
    bool IsOpen() const { return m_decoder != nullptr; }

    // The next decoded frame: 0, AVERROR_EOF after the last frame, or the decoder's error.
    int Next(AVFrame* frame);
    // Frames will be wanted at `target` (the stream's time base) and later only: a frame that no
    // other frame references, and that comes before a frame already read whose time is not after
    // the target, can be left undecoded. AV_NOPTS_VALUE: every frame is wanted.
    void WantFramesFrom(std::int64_t target) { m_wantedFrom = target; }
    // Repositions at or before `timestamp` (the stream's time base); false when the input cannot
    // seek there. The frames decoded next start at a key frame.
    bool Seek(std::int64_t timestamp);
    // Back to the start of the media.
    bool Rewind();
    // Seeks so that the first frame decoded, which comes back in `frame`, is not later than
    // `target`: seeks that land after it try further back, and at last the media starts over.
    SeekOutcome SeekBefore(std::int64_t target, AVFrame* frame);

    // The frame's presentation time in the stream's time base; AV_NOPTS_VALUE when it has none.
    static std::int64_t FrameTime(const AVFrame& frame);

    AVStream& stream() const { return *m_stream; }
    AVCodecContext& decoder() const { return *m_decoder; }
    // The time of the timeline's origin (microseconds) in the stream's time base.
    std::int64_t ToStreamTime(std::int64_t microseconds) const;
    std::int64_t MsToStream(std::int64_t ms) const;
    // A position on the timeline (ms from the origin, in microseconds of the media's clock) as the
    // latest stream time not after it, so that a frame counts as shown only from its own time on.
    std::int64_t PositionToStream(std::int64_t originUs, std::int64_t ms) const;

private:
    void restart();
    bool discardUntilKeyFrame(const AVFrame& frame);

    FormatContextPtr m_input;
    AVStream* m_stream = nullptr;
    CodecContextPtr m_decoder;
    PacketPtr m_packet;
    bool m_draining = false;
    // INT64_MIN is FFmpeg's "no time".
    std::int64_t m_wantedFrom = INT64_MIN;  // see WantFramesFrom
    std::int64_t m_latestRead = INT64_MIN;  // the latest time of a packet read since the last repositioning
    bool m_awaitKeyFrame = false;
    int m_framesWithoutKey = 0;
};

}  // namespace ingestor

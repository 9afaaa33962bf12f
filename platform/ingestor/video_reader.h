// Finds the video frame shown at a position: the last frame whose time is not after it (the first
// frame for a position before it, the last one for a position past the end). Positions that move
// forward a little decode on; others seek to the key frame before the position and decode up to it.
// With key-frame seeking a position that needs a seek gives that key frame itself.
#pragma once

#include "platform/ingestor/stream_decoder.h"
#include "platform/win/types.h"

#include <cstdint>

namespace ingestor {

class VideoReader {
public:
    // decoderThreads as StreamDecoder::Open takes them (0: as many as the machine has).
    VideoReader(std::int64_t originUs, bool keyFrameSeek, int decoderThreads);

    bool Open(FormatContextPtr input, int streamIndex);
    // The frame at positionMs, valid until the next call; null (with the reason in `result`) when
    // no frame can be decoded.
    const AVFrame* FrameAt(std::int64_t positionMs, win::HRESULT& result);

private:
    bool needsSeek(std::int64_t target) const;
    void seekBefore(std::int64_t target);
    void decodeUpTo(std::int64_t target);
    bool decodeInto(AVFrame* frame);
    void accept(AVFrame& frame, bool first);
    void promoteNext();
    void dropFrames();
    std::int64_t frameStep() const;

    const std::int64_t m_originUs;
    const bool m_keyFrameSeek;
    const int m_decoderThreads;
    StreamDecoder m_decoder;
    std::int64_t m_origin = 0;  // the timeline's origin in the stream's time base

    // The frame last given, and the frame decoded after it (already past the position asked).
    FramePtr m_current = MakeFrame();
    FramePtr m_next = MakeFrame();
    bool m_hasCurrent = false;
    bool m_hasNext = false;
    bool m_ended = false;           // the decoder has given its last frame
    bool m_decodedAny = false;      // since opening or the last seek
    std::int64_t m_lastTime = 0;    // time of the last decoded frame
    bool m_firstPending = false;    // the next frame decoded is the stream's first
    bool m_nextIsFirst = false;
    bool m_currentIsFirst = false;  // no frame comes before the current one
};

}  // namespace ingestor

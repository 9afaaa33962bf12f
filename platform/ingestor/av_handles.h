// Owning handles of FFmpeg's decoding objects.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <memory>

namespace ingestor {

// FFmpeg's free functions take the address of a pointer and set it to null. Here that is the
// by-value parameter.
struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

// The handle is null when allocation fails; AudioReader::Open tests for that.
inline FramePtr MakeFrame()
{
    return FramePtr(av_frame_alloc());
}

}  // namespace ingestor

// How compressed streams travel between the FFmpeg demultiplexer and the FFmpeg decoders: the
// media type of a stream (major type, a four-character or wave-format subtype, a video-info or
// wave format with the codec's set-up bytes appended) and the codec parameters read back from it.
#pragma once

#include "platform/dshow/media.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>

struct AVStream;

namespace dshow {

// The stream's media type; a null major type when the stream is neither video nor audio or its
// codec has no place in a media type, or the stream claims what no real one has (a sound rate
// above 384 kHz).
MediaType MediaTypeForStream(const AVStream* stream);
// The same for a codec's parameters (an encoder's, say), at a frame rate and pixel shape (each
// unknown when not above 0; the parameters' own pixel shape then counts).
MediaType MediaTypeForCodec(const AVCodecParameters* parameters, AVRational frameRate, AVRational pixelAspect = {0, 1});

struct CodecParametersDeleter {
    void operator()(AVCodecParameters* p) const { avcodec_parameters_free(&p); }
};
using CodecParameters = std::unique_ptr<AVCodecParameters, CodecParametersDeleter>;

// The codec parameters that a media type of a compressed (or unconverted) stream describes;
// null when it names no codec FFmpeg knows.
CodecParameters CodecParametersFor(const MediaType& type);

// A subtype for a codec that has no four-character code or wave format tag of its own.
GUID PrivateCodecSubtype(AVCodecID codec);

}  // namespace dshow

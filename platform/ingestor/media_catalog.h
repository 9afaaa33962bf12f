// Names and codes the media side of the system uses for what FFmpeg finds: the MediaFileType code
// of a container, the wave format tag of an audio codec, and a codec's readable name.
#pragma once

#include <QString>

#include <cstdint>

namespace ingestor {

struct MediaTypeCode {
    int type = 0;
    int subType = 0;
};

// What the container tells apart: the demultiplexer, the brand of ISO media files, and which
// streams exist with their codecs (FFmpeg codec ids, 0 for none).
struct ContainerTraits {
    const char* demuxerName = "";  // FFmpeg's name list, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    const char* majorBrand = "";
    int videoCodec = 0;
    int audioCodec = 0;
};

MediaTypeCode MediaTypeOf(const ContainerTraits& traits);

// The wave format tag for an audio codec; the container's own tag when the table has none
// (0 when that does not fit 16 bits).
std::uint16_t WaveFormatTag(int codecId, std::uint32_t containerTag);

// FFmpeg's descriptive name of a codec; empty for none.
QString CodecName(int codecId);

}  // namespace ingestor

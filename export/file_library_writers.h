// The writers that stood on outside encoder libraries, here on the media sink: the MPEG writer of
// compressor indexes 16 and above (target 257), and the media-file writer (target 261).
#pragma once

#include "export/sink_writer.h"

namespace encodrix {

inline constexpr std::uint32_t kMpegAudioChunk = 4608;

// An MPEG-1 program stream; index 18 makes a VCD (352 x 240 at 29.97 frames per second, else
// 352 x 288), other indexes keep the setting's size. Sound goes in 4608-byte chunks.
SinkPlan MpegLibraryPlan(const tagSAVE_SETTING_EX& setting);
// The container the output path's extension names, H.264 picture at the setting's kbps x 1024, and
// sound by the audio compressor name: "G.726" (8,000 Hz mono), "PCM", or AAC for any other name,
// staged in chunks of 17,640, 120 and 8,136 bytes. A rotation of 90 or 270 is honoured.
SinkPlan MediaFilePlan(const tagSAVE_SETTING_EX& setting);

}  // namespace encodrix

// What a media object knows of its media once it is opened: the media type, the main video and
// audio streams with their sizes, durations, rates, formats and codec names, and the media's
// timeline origin. Positions in milliseconds count from that origin for every stream, so that
// pictures and sound stay in step.
#pragma once

#include "platform/win/types.h"

#include <QString>

#include <cstdint>

struct AVFormatContext;
struct tagSTREAM_INFORMATION;

namespace ingestor {

struct VideoSummary {
    int streamIndex = -1;       // -1: no video
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;       // of the coded picture's pixel format
    int frameCount = 0;
    int durationMs = 0;
    double frameRate = 0;
    int aspectX = 0;            // display aspect, reduced
    int aspectY = 0;
    std::uint32_t bitRate = 0;  // bits per second
    bool decodable = false;
    QString codecName;
};

struct AudioSummary {
    int streamIndex = -1;       // -1: no audio
    win::WAVEFORMATEX format;   // as the media has it
    int durationMs = 0;
    std::uint32_t bitRate = 0;
    bool decodable = false;
    QString codecName;
};

struct MediaSummary {
    int mediaType = 0;          // MediaFileType
    int subType = 0;
    bool seekable = true;
    std::int64_t originUs = 0;  // the timeline's origin in the media's clock, microseconds
    VideoSummary video;
    AudioSummary audio;

    bool hasVideo() const { return video.streamIndex >= 0; }
    bool hasAudio() const { return audio.streamIndex >= 0; }
};

MediaSummary Summarize(const AVFormatContext& input);

// Writes the known fields into the caller's record (its first cbSize bytes, at most the whole
// record); the rest, the start offset and the slow-motion value stay as the caller left them.
void FillStreamInformation(const MediaSummary& summary, tagSTREAM_INFORMATION& info);

}  // namespace ingestor

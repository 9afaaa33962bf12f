// Tracks whose encoder is set up through its configuration filter: the writers make the filter by
// class id with its configuration function and take the track from what it was configured to.
#pragma once

#include "export/save_setting.h"
#include "platform/mediasink/media_sink.h"

#include <optional>

namespace encodrix {

enum class VideoEncoderFilter { Mpeg4Pro, H263, H264Pro };
enum class AudioEncoderFilter { VeltraneMp3, MsMp3 };

// The encoder filter a compressor name stands for ("Veltrane MPEG4 Encoder", "Veltrane MPEG-4
// Codec", "Veltrane H263 Encoder", "Veltrane H264 Encoder"; "Veltrane MP3 Encoder", "MPEG Layer-3"),
// compared ignoring case; none for other names.
std::optional<VideoEncoderFilter> VideoEncoderFilterOf(const char16_t* name);
std::optional<AudioEncoderFilter> AudioEncoderFilterOf(const char16_t* name);

// Configures the filter from the setting and applies its configuration over `track` (which the
// writer prepared from the setting); the configuration's failure, or E_NOINTERFACE when the filter
// cannot tell its track.
win::HRESULT ConfigureVideoTrack(VideoEncoderFilter filter, const tagSAVE_SETTING_EX& setting,
                                 mediasink::VideoFormat* track);
win::HRESULT ConfigureAudioTrack(AudioEncoderFilter filter, const tagSAVE_SETTING_EX& setting,
                                 mediasink::AudioFormat* track);

}  // namespace encodrix

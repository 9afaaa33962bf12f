// The QuickTime movie writers (targets 3, 259 and 272): a movie with one video and one sound track,
// the codec and sound format named by the QuickTime tables. Codec "H264 Codec" and target 272 use a
// compression session (key frames every 30 frames, reordering, an average data rate); every other
// codec compresses each frame on its own as a key frame. Pictures drawn in 4:2:0 go to the compressor
// as packed 4:2:2; sound goes into the movie in segments of 8 seconds.
#pragma once

#include "export/sink_writer.h"

namespace encodrix {

inline constexpr win::HRESULT kQuickTimeMissing = static_cast<win::HRESULT>(0x8F003204u);
inline constexpr win::HRESULT kMovieNotCreated = static_cast<win::HRESULT>(0x8F001007u);

// Average data rate in bytes per second for the compression session: the setting's bit rate (kbps)
// in bytes, or for rates of 1 to 5000 bytes a figure by the output width; 0 for no rate.
std::int64_t QuickTimeAverageDataRate(const tagSAVE_SETTING_EX& setting);
// The movie's field settings for the setting's field mode: 0 one field, 1 two fields with the top
// field first, any other two fields with the bottom field first.
mediasink::FieldOrder QuickTimeFieldOrder(std::uint16_t fieldMode);
SinkPlan QuickTimePlan(const tagSAVE_SETTING_EX& setting);

}  // namespace encodrix

/*
 * Translates a save setting into the plan for a QuickTime movie. QuickTimePlan looks up both codec
 * names in the encoder table, then fills the video and sound tracks whose durations are not zero.
 * The rate and field helpers supply single values for the video track. A problem is reported
 * through the plan's failure code, and the plan is returned at once without the remaining tracks.
 */
#include "export/quicktime_writer.h"

#include "pixelmap/rastrum.h"
#include "platform/mediasink/encoder_table.h"
#include "platform/win/utf16.h"

#include <algorithm>

namespace encodrix {
namespace {

using mediasink::MediaKind;

// The table row of a QuickTime name, or of `fallback` for a name not in the table.
const mediasink::EncoderEntry& quickTimeRow(MediaKind kind, const char16_t* field, const char* fallback)
{
    const mediasink::EncoderEntry* entry =
        mediasink::FindEncoderEntry(kind, win::ToU16String(win::FromUtf16Field(field, 128)));
    // A name that belongs to another list is refused like an unknown one. The fallback must be in
    // the table, because its row is dereferenced without a check.
    if (!entry || !(entry->lists & mediasink::ListQuickTime)) entry = mediasink::FindEncoderEntry(kind, std::string_view(fallback));
    return *entry;
}

}  // namespace

std::int64_t QuickTimeAverageDataRate(const tagSAVE_SETTING_EX& s)
{
    // 4000 kbps gives 500,000 bytes per second and is used as it is; 40 kbps gives 5000, which
    // still falls in the range replaced by the width table.
    const std::int64_t r = std::int64_t(s.body.videoBitRateKbps) * 1000 / 8;
    if (r < 1 || r > 5000) return r;
    const int width = s.body.width;
    if (width >= 1920) return 1'000'000;
    if (width >= 1280) return 800'000;
    if (width >= 640) return 300'000;
    if (width >= 320) return 50'000;
    if (width >= 176) return int(s.body.frameRate) < 20 ? 7'000 : 30'000;
    return 0;
}

mediasink::FieldOrder QuickTimeFieldOrder(std::uint16_t fieldMode)
{
    if (fieldMode == 0) return mediasink::FieldOrder::Progressive;  // one field
    return fieldMode == 1 ? mediasink::FieldOrder::TopFirst : mediasink::FieldOrder::BottomFirst;
}

SinkPlan QuickTimePlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = "mov";
    plan.cannotCreate = kMovieNotCreated;
    plan.clocksCountRequests = true;
    if (!IsQuickTimeInit()) {
        plan.failure = kQuickTimeMissing;
        return plan;
    }
    // Angles other than the three turns count as no rotation.
    plan.rotation = s.rotation == 90 || s.rotation == 180 || s.rotation == 270 ? s.rotation : 0;
    const mediasink::EncoderEntry& codec = quickTimeRow(MediaKind::Video, s.body.videoCompressor, "JPEG Codec");
    const mediasink::EncoderEntry& sound = quickTimeRow(MediaKind::Audio, s.body.audioCompressor, "UnCompressed");
    if (s.body.videoDurationMs > 0) {
        // Either the codec's tag or the target type is enough, so target 272 uses libx264 and the
        // avc1 tag whatever codec the setting names.
        const bool session = std::string_view(codec.tag) == "avc1" || s.body.targetType == 272;
        const std::string encoder = session ? "libx264" : mediasink::AvailableEncoder(codec);
        if (encoder.empty()) {
            plan.failure = kMovieNotCreated;
            return plan;
        }
        mediasink::VideoFormat video = VideoTrack(s, encoder, plan.rotation);
        video.tag = session ? "avc1" : codec.tag;
        video.quality = std::min<int>(s.body.quality, 100);
        if (encoder == "rawvideo") video.pixelFormat = "rgb24";
        if (session) {
            video.gop = 30;
            // The helper works in bytes per second and the track takes bits, so 500,000 becomes
            // 4,000,000.
            video.bitRate = QuickTimeAverageDataRate(s) * 8;
        } else {
            video.gop = 1;  // every frame a key frame
        }
        video.fieldOrder = QuickTimeFieldOrder(s.body.fieldMode);
        video.timeScale = 600;
        plan.video = video;
        plan.packedYuvPictures = true;  // the compressor takes 4:2:0 drawings as packed 4:2:2
        plan.videoCodes = {kMovieNotCreated, kMovieNotCreated};
    }
    // Independent of the video branch, so a sound-only setting gives a plan with no video track.
    if (s.body.audioDurationMs > 0) {
        const std::string encoder = mediasink::AvailableEncoder(sound);
        if (encoder.empty()) {
            plan.failure = kMovieNotCreated;
            return plan;
        }
        plan.audio = PcmTrack(s, encoder);
        // Sound is staged and goes into the movie 8 seconds at a time, the rest at the end.
        plan.audioChunk = 8 * s.body.audioFormat.nAvgBytesPerSec;
        // The last chunk holds what is left and stays short; padding would lengthen the sound.
        plan.padLastAudioChunk = false;
        plan.audioCodes = {kMovieNotCreated, kMovieNotCreated};
    }
    return plan;
}

}  // namespace encodrix

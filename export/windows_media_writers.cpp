/*
 * Turns a save setting into a plan for an ASF file; no output is opened here. Each plan function
 * separates profile requests from custom descriptions, looks up encoders for the custom ones and
 * stores a failed lookup in the plan's failure code. Both build their sound track through
 * addCustomAudio.
 */
#include "export/windows_media_writers.h"

#include "export/encoder_choice.h"

namespace encodrix {
namespace {

// The table's name of a Windows Media audio format tag.
const char* wmaName(std::uint16_t formatTag)
{
    switch (formatTag) {
    case 0x160: return "Windows Media Audio V1";
    case 0x161: return "Windows Media Audio 9";
    case 0x162: return "Windows Media Audio 9 Professional";
    case 0x163: return "Windows Media Audio 9 Lossless";
    case 0x00A: return "Windows Media Audio 9 Voice";
    default: return "";
    }
}

// The audio of a custom description: its format tag's encoder at the setting's rate (128 kbps when 0).
bool addCustomAudio(SinkPlan& plan, const tagSAVE_SETTING_EX& s)
{
    const EncoderChoice choice = EncoderByName(false, wmaName(s.body.audioFormat.wFormatTag), kWindowsMediaMissing);
    if (win::Failed(choice.failure)) {
        plan.failure = choice.failure;
        return false;
    }
    const std::int64_t kbps = s.body.audioBitRateKbps ? s.body.audioBitRateKbps : 128;
    plan.audio = PcmTrack(s, choice.encoder, kbps * 1000);
    plan.audioCodes = {kWindowsMediaMissing, kWindowsMediaMissing};
    return true;
}

}  // namespace

int WmvProfileCount() { return 0; }
int WmaProfileCount() { return 0; }

SinkPlan WmvPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = "asf";
    plan.clocksCountRequests = true;
    if (s.body.compressorIndex == kWmvCustomIndex) {
        // With a profile count of 0 every preset meets one of these two tests, so a profile
        // request ends in E_FAIL.
        if (s.body.preset < 0 || s.body.preset >= WmvProfileCount()) plan.failure = win::E_FAIL;
        return plan;
    }
    // The custom description always names Windows Media Video 9.
    const EncoderChoice video = EncoderByName(true, "Windows Media Video 9", kWindowsMediaMissing);
    if (win::Failed(video.failure)) {
        plan.failure = video.failure;
        return plan;
    }
    plan.video = VideoTrack(s, video.encoder);
    plan.video->bitRate = std::int64_t(s.body.videoBitRateKbps) * 1000;
    // The returned bool can be ignored because a failed lookup is already in plan.failure. A
    // duration of 0 leaves the plan without a sound track.
    if (s.body.audioDurationMs > 0) addCustomAudio(plan, s);
    return plan;
}

SinkPlan WmaPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = "asf";
    plan.clocksCountRequests = true;
    // The marker works the other way round from WMV: 0xFFFF selects the custom description, and
    // other values are taken as profile indexes.
    if (s.body.compressorIndex != kWmaCustomIndex) {
        if (s.body.compressorIndex >= WmaProfileCount()) plan.failure = win::E_FAIL;
        return plan;
    }
    if (s.body.audioDurationMs > 0) addCustomAudio(plan, s);
    return plan;
}

}  // namespace encodrix

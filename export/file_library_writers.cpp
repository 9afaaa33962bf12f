/*
 * Translates a save setting into a SinkPlan: container, track formats and sound chunk size.
 * Nothing is encoded or written here. A track is planned only when its duration is above zero, and
 * an unsupported file extension is reported through the plan's failure field rather than by a
 * separate return value.
 */
#include "export/file_library_writers.h"

#include "export/mpeg_parameters.h"
#include "platform/win/utf16.h"

#include <QFileInfo>

#include <algorithm>

namespace encodrix {

SinkPlan MpegLibraryPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    const bool vcd = s.body.compressorIndex == 18;
    plan.container = vcd ? "vcd" : "mpeg";
    plan.audioChunk = kMpegAudioChunk;
    if (s.body.videoDurationMs > 0) {
        // The frame rate is worked out as for compressor index 0, on a copy so that the caller's
        // setting stays unchanged. Only the rate fields of the result are used.
        tagSAVE_SETTING_EX kind0 = CopySaveSetting(s);
        kind0.body.compressorIndex = 0;
        const MpegParameters p = MpegParametersOf(kind0);
        mediasink::VideoFormat video = VideoTrack(s, "mpeg1video");
        video.rateNum = p.rateNum;
        video.rateDen = p.rateDen;
        if (vcd) {
            video.width = 352;
            video.height = p.rateCode == 4 ? 240 : 288;
        }
        video.bitRate = vcd ? 1'120'000 : 1'123'000;
        video.maxRate = 1'856'000;
        video.gop = 15;
        video.maxBFrames = 2;
        plan.video = video;
    }
    if (s.body.audioDurationMs > 0) {
        // A setting of 0 kbps means 224. The choice also depends on the encoded sample rate, which
        // may differ from the source's.
        const int kbps = MpegAudioBitRateKbps(s.body.audioBitRateKbps ? int(s.body.audioBitRateKbps) : 224,
                                              MpegAudioEncodedRate(s.body.audioFormat.nSamplesPerSec));
        plan.audio = PcmTrack(s, "mp2", std::int64_t(kbps) * 1000);
    }
    return plan;
}

SinkPlan MediaFilePlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    // Only the part after the last dot counts, in lower case: "clip.final.MP4" gives "mp4".
    const QString suffix = QFileInfo(win::FromUtf16Field(s.body.path, 260)).suffix().toLower();
    struct Container {
        const char* suffix;
        const char* muxer;
    };
    constexpr Container kContainers[] = {{"mp4", "mp4"}, {"m4v", "mp4"}, {"3gp", "3gp"}, {"3g2", "3g2"},
                                         {"mov", "mov"}, {"avi", "avi"}, {"mkv", "matroska"}};
    for (const Container& c : kContainers)
        if (suffix == QLatin1String(c.suffix)) plan.container = c.muxer;
    if (plan.container.empty()) {
        plan.failure = win::E_FAIL;  // no media type for this extension
        return plan;
    }
    // Any other angle, 180 included, is planned as no rotation.
    plan.rotation = s.rotation == 90 || s.rotation == 270 ? s.rotation : 0;
    if (s.body.videoDurationMs > 0) {
        mediasink::VideoFormat video = VideoTrack(s, "libx264", plan.rotation);
        // Picture kilobits are 1024 bits but sound kilobits below are 1000: 2000 kbps gives
        // 2,048,000 bits per second here. Widening first keeps the product from overflowing.
        video.bitRate = std::int64_t(s.body.videoBitRateKbps) * 1024;
        video.quality = std::min<int>(s.body.quality, 100);
        plan.video = video;
    }
    if (s.body.audioDurationMs > 0) {
        const QString name = win::FromUtf16Field(s.body.audioCompressor, 128);
        if (name.compare(QLatin1String("G.726"), Qt::CaseInsensitive) == 0) {
            plan.audio = PcmTrack(s, "g726", std::int64_t(s.body.audioBitRateKbps) * 1000);
            plan.audio->encodedRate = 8000;  // the library converts the source to 8,000 Hz mono
            plan.audio->encodedChannels = 1;
            plan.audioChunk = 17'640;
        } else if (name.compare(QLatin1String("PCM"), Qt::CaseInsensitive) == 0) {
            // QuickTime files get big-endian samples, the other containers little-endian.
            plan.audio = PcmTrack(s, plan.container == "mov" ? "pcm_s16be" : "pcm_s16le");
            plan.audioChunk = 120;
        } else {
            plan.audio = PcmTrack(s, "aac", std::int64_t(s.body.audioBitRateKbps) * 1000);
            plan.audioChunk = 8'136;
        }
    }
    return plan;
}

}  // namespace encodrix

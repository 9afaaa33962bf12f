/*
 * Translates a save setting into a SinkPlan: the container, the tracks with their encoders, and
 * the codes to report on failure. The plan functions fill it step by step and record a problem in
 * plan.failure, so a failed plan may still hold tracks and the failure has to be checked first.
 * Shared helpers choose encoders by name and let configuration filters adjust a track in place.
 * MpegGraphWriter runs on such a plan and adds switching to a new file and a callback for the
 * written data.
 */
#include "export/graph_writers.h"

#include "export/config/aac_config.h"
#include "export/config/config_interfaces.h"
#include "export/config/configured_tracks.h"
#include "export/config/encoder_config.h"
#include "export/encoder_choice.h"
#include "export/mpeg_parameters.h"
#include "export/output_file.h"
#include "filters/aac/audiopress.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace encodrix {
namespace {

constexpr win::HRESULT code(std::uint32_t value) { return static_cast<win::HRESULT>(value); }

// A stream counts as saved when its duration is above zero; the plans leave out the track of a
// stream that is not.
bool hasVideo(const tagSAVE_SETTING_EX& s) { return s.body.videoDurationMs > 0; }
bool hasAudio(const tagSAVE_SETTING_EX& s) { return s.body.audioDurationMs > 0; }

// Records a choice's failure in the plan; true when it failed.
bool failsWith(SinkPlan& plan, const EncoderChoice& choice)
{
    if (!win::Failed(choice.failure)) return false;
    plan.failure = choice.failure;
    return true;
}

bool isUncompressed(const char16_t* name)
{
    const QString text = win::FromUtf16(name);
    // An empty name counts as uncompressed, so a setting that names no compressor takes the raw
    // picture path.
    return text.isEmpty() || text.compare(QLatin1String("Uncompressed"), Qt::CaseInsensitive) == 0;
}

// The video track of a compressor chosen by name; the quality of the setting clamped to 0..100,
// the MJPG encoder taking the bit rate instead, raw pictures kept as they are drawn.
void addNamedVideo(SinkPlan& plan, const tagSAVE_SETTING_EX& s, const EncoderChoice& choice)
{
    mediasink::VideoFormat video = VideoTrack(s, choice.encoder);
    video.tag = choice.tag;
    const QString name = win::FromUtf16(s.body.videoCompressor);
    if (isUncompressed(s.body.videoCompressor)) {
        video.pixelFormat = "bgr24";
        video.bottomUpRgb = true;
    } else if (name.compare(QLatin1String("Veltrane MJPG Encoder"), Qt::CaseInsensitive) == 0) {
        // Widened to 64 bits before the multiplication, so that a large rate in kilobits cannot
        // overflow.
        video.bitRate = std::int64_t(s.body.videoBitRateKbps) * 1000;
    } else {
        video.quality = std::min<int>(s.body.quality, 100);
    }
    plan.video = video;
    // The code follows the encoder that was really chosen, not the compressor's name, so different
    // names that lead to libx264 report the same H.264 failure.
    const win::HRESULT failure = choice.encoder == "libx264" ? kH264EncoderFailed : kVideoEncoderFailed;
    plan.videoCodes = {failure, failure};
}

// The audio track of a compressor chosen by name, or the plan's failure. The engine's own MP3
// encoders are set up through their configuration filters.
bool addNamedAudio(SinkPlan& plan, const tagSAVE_SETTING_EX& s)
{
    const EncoderChoice choice = ChooseAudioEncoder(s.body.audioCompressor, s.body.audioFormat.wBitsPerSample);
    if (failsWith(plan, choice)) return false;
    mediasink::AudioFormat audio = PcmTrack(s, choice.encoder, std::int64_t(s.body.audioBitRateKbps) * 1000);
    audio.tag = choice.tag;
    if (const std::optional<AudioEncoderFilter> filter = AudioEncoderFilterOf(s.body.audioCompressor)) {
        // The filter adjusts the local track, which reaches the plan only on success; a failed
        // configuration therefore leaves plan.audio unset.
        if (win::Failed(ConfigureAudioTrack(*filter, s, &audio))) {
            plan.failure = *filter == AudioEncoderFilter::VeltraneMp3 ? code(0x8F003500u) : code(0x8F003505u);
            return false;
        }
    }
    plan.audio = audio;
    plan.audioCodes = {kAudioCompressorMissing, kAudioCompressorMissing};
    return true;
}

// Adds the track in two stages: addNamedVideo fills it from the compressor's name, then a
// configuration filter, if the name has one, adjusts it inside the plan. False means that
// plan.failure is set, though plan.video may already hold the track when the second stage is the
// one that failed.
bool addChosenVideo(SinkPlan& plan, const tagSAVE_SETTING_EX& s)
{
    const EncoderChoice choice = ChooseVideoEncoder(s.body.videoCompressor);
    if (failsWith(plan, choice)) return false;
    addNamedVideo(plan, s, choice);
    // The engine's own video encoders are set up through their configuration filters; "Veltrane
    // MPEG-4 Codec" is the MPEG-4 encoder with video encoder choice 2.
    const std::optional<VideoEncoderFilter> filter = VideoEncoderFilterOf(s.body.videoCompressor);
    // Compressors without a configuration filter keep the track just as addNamedVideo filled it.
    if (!filter) return true;
    // The caller's setting is const, so the changed encoder choice goes into a copy.
    tagSAVE_SETTING_EX configured = CopySaveSetting(s);
    if (win::FromUtf16(s.body.videoCompressor).compare(QLatin1String("Veltrane MPEG-4 Codec"), Qt::CaseInsensitive) == 0)
        configured.body.videoEncoderChoice = 2;
    if (win::Failed(ConfigureVideoTrack(*filter, configured, &*plan.video))) {
        plan.failure = *filter == VideoEncoderFilter::H264Pro ? kH264EncoderFailed : kVideoEncoderFailed;
        return false;
    }
    return true;
}

// An encoder choice of the MP4 family: the encoder's name in the table and its failure code.
struct ChoiceRow {
    int choice;
    const char* name;
    std::uint32_t failure;
};

// Returns the first row with the given choice, or null when there is none. The pointer leads into
// the caller's array and is valid only as long as that array.
template <std::size_t N>
const ChoiceRow* findChoice(const ChoiceRow (&rows)[N], int choice)
{
    for (const ChoiceRow& row : rows)
        if (row.choice == choice) return &row;
    return nullptr;
}

// The Ogg and Matroska outputs: both streams needed, the picture by the named compressor.
SinkPlan pictureAndSoundPlan(const char* container, const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = container;
    // Missing sound fails the plan at once. Missing video only leaves plan.video empty, which is
    // why OggVideoPlan tests it before use.
    if (!hasAudio(s)) plan.failure = win::E_FAIL;
    else if (hasVideo(s) && addChosenVideo(plan, s)) plan.video->tag.clear();
    return plan;
}

SinkPlan dvPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = "avi";
    // Any rate other than 25 takes the 525-line form: a setting of 24 frames a second still gives
    // 720x480 at 30000/1001.
    const bool pal = std::fabs(s.body.frameRate - 25.0) < 1e-6;
    if (hasVideo(s)) {
        mediasink::VideoFormat video = VideoTrack(s, "dvvideo");
        // DV has fixed picture sizes and rates, so these values replace the ones VideoTrack took
        // from the setting.
        video.width = 720;
        video.height = pal ? 576 : 480;
        video.rateNum = pal ? 25 : 30000;
        video.rateDen = pal ? 1 : 1001;
        video.pixelFormat = pal ? "yuv420p" : "yuv411p";
        video.tag = "dvsd";
        plan.video = video;
    }
    if (hasAudio(s)) plan.audio = PcmTrack(s, PcmEncoder(s.body.audioFormat.wBitsPerSample));
    return plan;
}

}  // namespace

SinkPlan AviPlan(const tagSAVE_SETTING_EX& s)
{
    // Tested first, so DV output never looks at the extra record or the named compressors.
    if (s.body.compressorIndex == 1) return dvPlan(s);
    SinkPlan plan;
    plan.container = "avi";
    // An extra record that begins with 1 asks for the AVI writer filter, given the path.
    std::int32_t first = 0;
    // Without an extra record the value stays 0 and the writer filter is not asked for.
    if (s.extraRecord) std::memcpy(&first, s.extraRecord, sizeof first);
    if (first == 1) {
        FilterOut writer;
        // Only the outcome matters here: the plan takes nothing from the configured filter, but a
        // failure ends it.
        if (win::Failed(ConfigVelAviWriter(&writer, s))) {
            plan.failure = code(0x8F003302u);
            return plan;
        }
    }
    // Returning before the sound is tried keeps the video's failure code from being overwritten by
    // an audio one.
    if (hasVideo(s) && !addChosenVideo(plan, s)) return plan;
    // The return value can be ignored because a failure is already recorded in the plan.
    if (hasAudio(s)) addNamedAudio(plan, s);
    return plan;
}

SinkPlan MpegPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    constexpr win::HRESULT kEncoderFailed = code(0x8F003306u);
    // The MPEG writer filter is configured with the setting's parameter block; the output follows
    // the block the filter holds.
    FilterOut writer;
    MpegParameterBlock block{};
    // Passed in as the room available and read back as the size delivered; any other size than the
    // full block is refused below.
    dshow::LONG size = dshow::LONG(block.size());
    // A failed configuration gives an empty pointer, so that it meets the same check and the same
    // code as a missing interface or a bad block.
    const auto params = win::Succeeded(ConfigVelMpegWriter(&writer, s))
                            ? dshow::QueryAs<config::IVelMpegParams>(writer.get())
                            : dshow::ComPtr<config::IVelMpegParams>();
    if (!params || win::Failed(params->GetParameterBlock(block.data(), &size)) || size != dshow::LONG(block.size())) {
        plan.failure = kEncoderFailed;
        return plan;
    }
    const MpegParameters p = MpegParametersOfBlock(block);
    constexpr const char* kContainers[] = {"mpeg", "vcd", "vob", "dvd", "svcd"};
    // The kind is used as an index without a check, so it has to be from 0 to 4 and the order of
    // the names must match the kinds.
    plan.container = kContainers[p.kind];
    // Only quarter turns are kept; 180 or any other angle becomes 0. This has to be set before
    // VideoTrack is called, which takes the rotation from the plan.
    plan.rotation = s.rotation == 90 || s.rotation == 270 ? s.rotation : 0;
    if (hasVideo(s)) {
        // Kinds 0 and 1, plain MPEG and VCD, carry MPEG-1 video; the other three carry MPEG-2.
        mediasink::VideoFormat video = VideoTrack(s, p.kind < 2 ? "mpeg1video" : "mpeg2video", plan.rotation);
        // Frame rate, bit rates and picture group come from the filter's block, while the quality
        // still comes from the setting.
        video.rateNum = p.rateNum;
        video.rateDen = p.rateDen;
        video.bitRate = p.videoBitRate;
        video.maxRate = p.maxRate;
        video.quality = std::min<int>(s.body.quality, 100);
        video.gop = p.gop;
        video.maxBFrames = p.maxBFrames;
        plan.video = video;
        plan.videoCodes = {kEncoderFailed, kEncoderFailed};
    }
    if (hasAudio(s)) plan.audio = PcmTrack(s, "mp2", p.audioBitRate);
    return plan;
}

SinkPlan Mp4Plan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    const std::uint16_t target = s.body.targetType;
    const QString suffix = QFileInfo(win::FromUtf16Field(s.body.path, 260)).suffix().toLower();
    // The file's suffix wins over the target: with target 263 "clip.3gp" gives 3gp, while
    // "clip.mp4" gives 3g2.
    plan.container = suffix == QLatin1String("3gp") ? "3gp"
                     : suffix == QLatin1String("3g2") || target == 263 ? "3g2"
                                                                        : "mp4";
    if (hasVideo(s)) {
        const bool h264Target = target == 269 || target == 270 || target == 271 || target == 273;
        // The H.264 targets use choice 4 whatever encoder the setting names.
        const int choice = h264Target ? 4 : s.body.videoEncoderChoice;
        constexpr ChoiceRow kRows[] = {
            {1, "Veltrane H263 Encoder", 0x8F003404u}, {2, "Veltrane MPEG4 Encoder", 0x8F003402u},
            {3, "XviD MPEG-4 Codec", 0x8F003400u},     {4, "Veltrane H264 Encoder", 0x8F003405u},
            {5, "", 0x8F003406u},  // an outside encoder named by class id: none here
        };
        const ChoiceRow* found = findChoice(kRows, choice);
        // An unlisted choice, say 9, falls back to the MPEG-4 encoder but keeps a failure code of
        // its own, 0x8F003403.
        const ChoiceRow row = found ? *found : ChoiceRow{choice, "Veltrane MPEG4 Encoder", 0x8F003403u};
        // The encoder is left empty here; the branches below either name it, let the filter fill
        // the track, or fail.
        mediasink::VideoFormat video = VideoTrack(s, "");
        video.quality = std::min<int>(s.body.quality, 100);
        win::HRESULT configured = win::S_OK;
        if (choice == 3) {
            // The system's XviD codec, by name.
            const EncoderChoice encoder = EncoderByName(true, row.name, code(row.failure));
            if (failsWith(plan, encoder)) return plan;
            video.encoder = encoder.encoder;
            video.bitRate = std::int64_t(s.body.videoBitRateKbps) * 1000;
            video.gop = 30;
        } else if (choice == 5) {
            // The encoder whose class id the extra record holds: none of those can encode here.
            configured = code(row.failure);
        } else {
            tagSAVE_SETTING_EX configuredSetting = CopySaveSetting(s);
            // Stored again because an H.264 target may have replaced the choice that the setting
            // held.
            configuredSetting.body.videoEncoderChoice = choice;
            const VideoEncoderFilter filter = choice == 1   ? VideoEncoderFilter::H263
                                              : choice == 4 ? VideoEncoderFilter::H264Pro
                                                            : VideoEncoderFilter::Mpeg4Pro;
            configured = ConfigureVideoTrack(filter, configuredSetting, &video);
        }
        // Both a filter that refused the setting and choice 5 end here, before the plan receives a
        // video track.
        if (win::Failed(configured)) {
            plan.failure = code(row.failure);
            return plan;
        }
        plan.video = video;
        plan.videoCodes = {code(row.failure), code(row.failure)};
        // FFmpeg stores H.263 in the 3GPP form of the family only.
        if (video.encoder == "h263" && plan.container == "mp4") plan.container = "3gp";
        // The multiplexer of the MP4 forms, given the path and the streams.
        if (target != 7 && target != 263) {
            FilterOut mux;
            if (win::Failed(ConfigVelMp4Mux(&mux, s))) {
                plan.failure = code(0x8F003304u);
                return plan;
            }
        }
    }
    if (hasAudio(s)) {
        constexpr ChoiceRow kRows[] = {
            {0, "Veltrane AAC Encoder", 0x8F003502u}, {1, "HE-AAC", 0x8F003503u},
            {2, "AMR", 0x8F003504u},                  {3, "Veltrane MP3 Encoder", 0x8F003500u},
            {4, "MPEG Layer-3", 0x8F003505u},         {5, "", 0x8F003502u},  // the AAC encoder filter
        };
        const ChoiceRow* row = findChoice(kRows, s.body.audioEncoderChoice);
        // Unlike the video side, an unknown audio choice has no fallback and fails the plan.
        if (!row) {
            plan.failure = win::E_FAIL;
            return plan;
        }
        plan.audioCodes = {code(row->failure), code(0x8F003103u)};
        if (s.body.audioEncoderChoice == 5) {
            // The AAC encoder filter, made by its class id and configured from the setting.
            plan.audio = PcmTrack(s, "", AacBitRate(s));
            // The function stored in the plan runs after this call has returned, so it holds its
            // own copy of the setting instead of a reference to the caller's.
            const tagSAVE_SETTING_EX copy = CopySaveSetting(s);
            plan.audioFilter = FilterTrack{audiopress::CLSID_AudiopressFilter,
                                           [copy](dshow::IBaseFilter* filter) { return ConfigureAacFilter(filter, copy); },
                                           "aac", code(row->failure)};
            return plan;
        }
        // The names in the table are search keys: they are looked up here for the encoder and
        // again below for the configuration filter, so changing one affects both.
        const EncoderChoice encoder = EncoderByName(false, row->name, code(row->failure));
        if (failsWith(plan, encoder)) return plan;
        plan.audio = PcmTrack(s, encoder.encoder, AacBitRate(s));
        // The MP3 encoders are set up through their configuration filters.
        if (const std::optional<AudioEncoderFilter> filter = AudioEncoderFilterOf(win::ToU16String(QString::fromLatin1(row->name)).c_str())) {
            if (win::Failed(ConfigureAudioTrack(*filter, s, &*plan.audio))) {
                // The track was placed in the plan before its configuration, so a failure has to
                // take it out again; a video track stays.
                plan.audio.reset();
                plan.failure = code(row->failure);
            }
        }
    }
    return plan;
}

SinkPlan OggAudioPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan;
    plan.container = "ogg";
    // Looked up before the duration is tested, so a missing encoder fails the plan even when there
    // is no sound to save.
    const EncoderChoice encoder = EncoderByName(false, "Veltrane OGG Encoder", code(0x8F003103u));
    if (failsWith(plan, encoder)) return plan;
    if (hasAudio(s)) plan.audio = PcmTrack(s, encoder.encoder, std::int64_t(s.body.audioBitRateKbps) * 1000);
    plan.audioCodes = {code(0x8F003103u), code(0x8F003103u)};
    return plan;
}

SinkPlan OggVideoPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan = pictureAndSoundPlan("ogg", s);
    if (win::Failed(plan.failure)) return plan;
    // The named compressor must exist; Ogg carries its picture as Theora and its sound as Vorbis.
    const EncoderChoice theora = EncoderByName(true, "Theora", kVideoEncoderFailed);
    const EncoderChoice vorbis = EncoderByName(false, "Vorbis Encoder", kAudioCompressorMissing);
    // The track built for the named compressor keeps its size and rate, but the encoder is
    // replaced. The raw picture format is cleared with it, because Theora does not encode
    // bottom-up RGB.
    if (plan.video && !failsWith(plan, theora)) {
        plan.video->encoder = theora.encoder;
        plan.video->pixelFormat.clear();
        plan.video->bottomUpRgb = false;
        // A quality still below zero means that the earlier steps set none, as on the raw and MJPG
        // paths, so the setting's own value is used.
        if (plan.video->quality < 0) plan.video->quality = std::min<int>(s.body.quality, 100);
    }
    // This check runs even after Theora has failed, so when both are missing the audio code is the
    // one that remains.
    if (!failsWith(plan, vorbis)) plan.audio = PcmTrack(s, vorbis.encoder, std::int64_t(s.body.audioBitRateKbps) * 1000);
    return plan;
}

SinkPlan MatroskaPlan(const tagSAVE_SETTING_EX& s)
{
    SinkPlan plan = pictureAndSoundPlan("matroska", s);
    // Sound is added only to a plan that has not failed, so the first failure code stands.
    if (!win::Failed(plan.failure)) addNamedAudio(plan, s);
    if (plan.audio) plan.audio->tag.clear();
    return plan;
}

MpegGraphWriter::MpegGraphWriter(const tagSAVE_SETTING_EX& setting) : SinkWriter(setting, MpegPlan(setting)) {}

win::HRESULT MpegGraphWriter::SwitchFile(const char16_t* newPath)
{
    // Needs a running sink with both streams. This and the path's length are checked before the
    // current file is finished, so a bad argument does not end it.
    if (!m_sink || !m_sink->HasVideo() || !m_sink->HasAudio() || !newPath) return win::E_FAIL;
    if (!win::CopyToField(m_setting.body.path, 260, win::FromUtf16(newPath))) return win::E_FAIL;
    // The file written so far is completed first; when it cannot be, the writer has no output left.
    if (!finishSink()) return kOutputIncomplete;
    const win::HRESULT opened = openSink(FileSystemPath(m_setting.body.path));
    // The observer is attached to the sink, so it is set again after the new file is opened;
    // watchOutput does nothing if there is no sink.
    watchOutput();
    return opened;
}

int MpegGraphWriter::SetEncodedDataProc(EncodedDataProc proc, void* user)
{
    if (!m_sink || !m_sink->HasVideo() || !m_sink->HasAudio()) return 0;
    m_dataProc = proc;
    m_dataUser = user;
    watchOutput();
    return 1;
}

void MpegGraphWriter::watchOutput()
{
    if (!m_sink || !m_dataProc) return;
    // The callback and its user pointer are captured by value, so the observer does not reach back
    // into this writer.
    m_sink->SetDataObserver([proc = m_dataProc, user = m_dataUser](const std::uint8_t* data, std::size_t bytes) {
        const win::HGLOBAL block = win::GlobalAlloc(win::GMEM_MOVEABLE | win::GMEM_ZEROINIT, bytes);
        void* copy = block ? win::GlobalLock(block) : nullptr;
        // When the block cannot be allocated or locked, the callback simply misses this piece of
        // data.
        if (copy) {
            std::memcpy(copy, data, bytes);
            proc(copy, std::uint32_t(bytes), user);
            win::GlobalUnlock(block);
        }
        if (block) win::GlobalFree(block);
    });
}

}  // namespace encodrix

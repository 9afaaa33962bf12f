/*
 * Converts a media file by answering a saving session's requests for pictures and sound.
 * MEConvertMedia probes the source, has the save setting filled from a table keyed by the target's
 * extension, and hands over to RunConversion, which opens the source again, fixes the durations
 * and wraps it in a FileSource. PushFromSource then lets the writer decide what comes next,
 * keeping one clock for video and one for audio, both counted from the start of the output. The
 * output grows under a temporary name and takes the target's place only after the session has
 * ended well.
 */
#include "engine/media_conversion.h"

#include "engine/conversion_target.h"
#include "engine/lorvanta.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/rastrum.h"
#include "platform/ingestor/ingestor.h"
#include "platform/win/global_memory.h"
#include "platform/win/utf16.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using win::E_FAIL;
using win::HRESULT;

namespace conversion {
namespace {

enum class Needs { Video, Audio, Either };
enum class Count { None, VideoProfiles, AudioProfiles };

// What a target extension asks of the source and sets in the setting.
struct TargetRule {
    const char* extension;
    Needs needs;
    // Values below 256 are sound-only targets and those from 256 up carry video; RunConversion
    // picks the durations by this limit.
    std::uint16_t type;
    bool zeroIndex;             // the compressor index becomes 0
    std::uint32_t minAudioRate; // the PCM rule's asked rate; 0 keeps the source's
    double fixedFrameRate;      // 0 keeps the source's
    double lowestFrameRate;     // a lower source rate becomes 25
    bool mpegFrame;             // 352 wide; 240 high at 29.97 or 288 high at 25
    // A null name leaves the setting's field as it was.
    const char16_t* audioCompressor;
    const char16_t* videoCompressor;
    Count count;
};

constexpr TargetRule kTargets[] = {
    {".AVI", Needs::Video, 256, true, 0, 0, 8.0, false, u"Microsoft ADPCM", u"Microsoft Video 1", Count::None},
    {".MPG", Needs::Video, 257, true, 32000, 0, 0, true, nullptr, nullptr, Count::None},
    {".MPEG", Needs::Video, 257, true, 32000, 0, 0, true, nullptr, nullptr, Count::None},
    {".WMV", Needs::Video, 258, false, 44100, 25.0, 0, false, nullptr, nullptr, Count::None},
    {".MOV", Needs::Video, 259, false, 0, 0, 0, true, u"16-bit big endian", u"JPEG Codec", Count::None},
    {".ASF", Needs::Either, 258, false, 44100, 25.0, 0, false, nullptr, nullptr, Count::VideoProfiles},
    {".WAV", Needs::Audio, 0, false, 0, 0, 0, false, nullptr, nullptr, Count::None},
    {".MP3", Needs::Audio, 1, false, 0, 0, 0, false, nullptr, nullptr, Count::None},
    {".WMA", Needs::Audio, 2, false, 44100, 0, 0, false, nullptr, nullptr, Count::AudioProfiles},
};

// An ASF target without video is a Windows Media audio file.
constexpr TargetRule kAudioOnlyAsf = {".ASF", Needs::Audio, 2, false, 44100, 0, 0, false, nullptr, nullptr,
                                      Count::AudioProfiles};

// The extension with its dot, or an empty string, which matches no table row. A dot followed by a
// slash belongs to a directory: "a.b/c" has no extension.
QString extensionOf(const char16_t* target)
{
    const QString path = win::FromUtf16(target);
    const int dot = path.lastIndexOf(u'.');
    return dot < 0 || path.indexOf(u'/', dot) >= 0 ? QString() : path.mid(dot);
}

void copyName(char16_t (&field)[128], const char16_t* name)
{
    if (name) win::CopyToField(field, 128, win::FromUtf16(name));
}

// Raises a rate to the next of the three steps, so 22050 becomes 32000; a rate above 48000 passes
// unchanged.
std::uint32_t mp3Rate(std::uint32_t rate)
{
    for (const std::uint32_t step : {32000u, 44100u, 48000u})
        if (rate <= step) return step;
    return rate;
}

}  // namespace

// The product must fit 64 bits. Halves round away from zero, because the rounding works on
// magnitudes and the sign is put back last: 7 x 1 / 2 gives (7 + 1) / 2 = 4, and -7 x 1 / 2 gives
// -4.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0) return -1;
    const std::int64_t product = a * b;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + (c < 0 ? -c : c) / 2) / (c < 0 ? -c : c);
    return (product < 0) != (c < 0) ? -magnitude : magnitude;
}

// Bits and channels must be set before the call. The rate is raised before the byte rate is worked
// out from it: 16-bit stereo at 44100 gives an alignment of 4 and 176400 bytes a second. A rate of
// 0 changes nothing but the derived fields.
void MakePcm(win::WAVEFORMATEX& format, std::uint32_t rate)
{
    format.wFormatTag = win::WAVE_FORMAT_PCM;
    if (rate > format.nSamplesPerSec) format.nSamplesPerSec = rate;
    format.cbSize = 0;
    format.nBlockAlign = win::WORD(format.wBitsPerSample / 8 * format.nChannels);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
}

std::uint32_t SnapSampleRate(std::uint32_t rate)
{
    // Each limit lies one above its rate, so an exact rate maps to itself: 22050 stays, while
    // 22051 goes on to 24000.
    constexpr struct { std::uint32_t below, snapped; } kSteps[] = {
        {11026, 11025}, {22051, 22050}, {24001, 24000}, {32001, 32000}, {44101, 44100}, {48001, 48000}};
    for (const auto& step : kSteps)
        if (rate < step.below) return step.snapped;
    return rate;
}

// The order matters: general values from the source come first, then the table row overrides them,
// and the checks that ask the export library run last on the finished values. An early failure
// leaves the setting partly filled.
HRESULT FillSettingForTarget(const tagSTREAM_INFORMATION& info, const char16_t* target, tagSAVE_SETTING_EX& setting)
{
    const bool hasVideo = info.videoDuration > 0, hasAudio = info.audioDuration > 0;
    tagSAVE_SETTING& body = setting.body;
    win::WAVEFORMATEX source;
    std::memcpy(&source, &info.waveFormat, sizeof source);
    const std::uint32_t rate = SnapSampleRate(source.nSamplesPerSec);
    win::WAVEFORMATEX audio{};
    audio.wBitsPerSample = 16;
    // The target gets one or two channels; a source with more than two is asked for as stereo.
    audio.nChannels = source.nChannels > 1 ? 2 : 1;
    MakePcm(audio, rate);
    body.frameRate = info.frameRate;
    // Clamped before the cast, since a negative duration would turn into a huge unsigned one.
    body.audioDurationMs = std::uint32_t(std::max(0, info.audioDuration));
    body.videoDurationMs = std::uint32_t(std::max(0, info.videoDuration));
    body.width = std::uint16_t(std::max<int>(0, info.width));
    body.height = std::uint16_t(std::max<int>(0, info.height));
    body.quality = 100;

    const QString extension = extensionOf(target);
    const TargetRule* rule = nullptr;
    for (const TargetRule& row : kTargets)
        if (extension.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0) rule = &row;
    if (!rule) return E_FAIL;
    // Must come before the stream check, so that an ASF target without video is judged by its
    // sound alone.
    if (rule->needs == Needs::Either && !hasVideo) rule = &kAudioOnlyAsf;
    const bool missing = rule->needs == Needs::Video ? !hasVideo
                         : rule->needs == Needs::Audio ? !hasAudio
                                                       : !hasVideo && !hasAudio;
    if (missing) return E_FAIL;

    body.targetType = rule->type;
    if (rule->zeroIndex) body.compressorIndex = 0;
    // Rates only go up here: a 22050 Hz source becomes 44100 for WMV, while a 48000 Hz one stays.
    MakePcm(audio, rule->type == 1 ? mp3Rate(rate) : rule->minAudioRate);
    if (rule->fixedFrameRate > 0) body.frameRate = rule->fixedFrameRate;
    // Only the AVI row sets a limit: a source at 5 frames a second, or with no rate at all, is
    // written at 25.
    if (body.frameRate < rule->lowestFrameRate) body.frameRate = 25.0;
    if (rule->mpegFrame) {
        // True for pictures no wider than 3:2. 720 x 480 gives 1440 <= 1440 and so 240 lines; 1920
        // x 1080 gives 3840 > 3240 and so 288.
        const bool ntsc = 2 * int(body.width) <= 3 * int(body.height);
        body.width = 352;
        body.height = ntsc ? 240 : 288;
        body.frameRate = ntsc ? 29.97 : 25.0;
    }
    copyName(body.audioCompressor, rule->audioCompressor);
    copyName(body.videoCompressor, rule->videoCompressor);
    // Needs the compressor name copied just above. A nonzero answer replaces the format with
    // 16-bit stereo at 44100 Hz, whose byte rate is 44100 x 4 = 176400.
    if (rule->type == 259 && MEIsMovAudioFormatValid(body.audioCompressor, &audio) != 0)
        audio = {win::WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    body.audioFormat = audio;
    if (rule->type < 256) body.videoDurationMs = 0;

    if (rule->count != Count::None) {
        int count = 0;
        const HRESULT counted = rule->count == Count::VideoProfiles ? MEGetVideoCompressorNumb(rule->type, &count)
                                                                    : MEGetAudioCompressorNumb(rule->type, &count);
        if (win::Failed(counted)) return counted;
        // Indexes count from 0, so one equal to the count is already out of range and falls back
        // to the first profile.
        if (body.compressorIndex >= count) body.compressorIndex = 0;
    }
    return 0;
}

// The caller's setting carries the temporary path only while the session starts. Once a session
// exists, each way out of the loop leads through MESavingEnd and MESavingRelease.
HRESULT PushFromSource(tagSAVE_SETTING_EX& setting, ConversionSource& source, ConvertProgressProc progress,
                       void* user)
{
    const tagSAVE_SETTING& body = setting.body;
    // A video target without a frame rate has no frame step.
    if (body.videoDurationMs && !(body.frameRate > 0)) return E_FAIL;
    const win::WAVEFORMATEX format = body.audioFormat;
    std::vector<std::uint8_t> buffer;
    try {
        // Room for one full chunk and some spare: at 176400 bytes a second, 200 ms take 35280
        // bytes, and the buffer holds 36304.
        buffer.resize(std::size_t(MulDiv(kAudioChunkMs, format.nAvgBytesPerSec, 1000)) + 1024);
    } catch (const std::bad_alloc&) {
        return E_FAIL;
    }
    // The session writes beside the target under another name; the target is replaced only by a
    // complete output.
    const QString targetPath = win::FromUtf16Field(setting.body.path, 260);
    TemporaryTarget temporary(targetPath);
    if (temporary.Name().isEmpty() || !win::CopyToField(setting.body.path, 260, temporary.Name())) return E_FAIL;
    ME_SAVE_START_INFO start;
    start.pSaveSetting = &setting;
    HRESULT result = E_FAIL;
    void* session = MESavingStart(&start, &result);
    // Put back before the session is checked, so the caller finds its own path again after a
    // failed start too.
    win::CopyToField(setting.body.path, 260, targetPath);
    // A missing session counts as a failure even when the result code claims success.
    if (!session) return win::Failed(result) ? result : E_FAIL;

    result = 0;
    std::int64_t frameStep = 0;  // 100-ns units
    const std::unique_ptr<MapDib, void (*)(MapDib*)> frame(CreateNewMapDib(), [](MapDib* f) { FreeMapDib(f, 1); });
    if (body.videoDurationMs) {
        // 25 frames a second give a step of 400000, and 29.97 give 333667 after truncation. A step
        // of 0 would never move the video clock, so it is refused.
        frameStep = std::int64_t(10'000'000 / body.frameRate);
        if (!frame || frameStep <= 0) result = win::E_OUTOFMEMORY;
    }
    const std::int64_t videoLength = body.videoDurationMs, audioLength = body.audioDurationMs;
    // Progress counts what has been pushed, and reaches 100 when everything was; false: cancelled.
    int reported = -1;
    // Without a callback or a total there is nothing to report and the run goes on.
    const auto report = [&](std::int64_t done, std::int64_t total) {
        if (!progress || total <= 0) return true;
        reported = int(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
        return progress(reported, user) != 0;
    };
    std::int64_t elapsed = 0;        // 100-ns units of video pushed or skipped
    std::int64_t audioPosition = 0;  // ms
    while (!win::Failed(result)) {
        int need = 0;
        if (win::Failed(MESavingGetSampleRequirement(session, &need)) || need == NeedNothing) break;
        if (need == NeedVideo) {
            // Pictures that cannot be read are skipped; once the time line has passed the end without
            // a picture the writer takes, the conversion fails instead of asking for ever.
            if (elapsed / 10'000 > videoLength + frameStep / 10'000) {
                result = E_FAIL;
                break;
            }
            if (win::Succeeded(source.ReadFrame(elapsed / 10'000, frame.get()))) {
                result = MESavingUpdateVideo(session, frame.get());
                // Video drives the progress only when there is no audio; otherwise the two clocks
                // would make it jump back and forth. With a length of 1000 ms at 25 frames a
                // second, the first picture reports 40 x 100 / 1000 = 4.
                if (win::Succeeded(result) && audioLength == 0 && !report((elapsed + frameStep) / 10'000, videoLength))
                    result = E_FAIL;
            }
            // Drops the picture's own data before the record is used for the next one.
            if (frame->ownsObject && frame->object) ClearMapDibData(frame.get());
            // Moves on after an unreadable picture too, so the next request asks for a later one.
            elapsed += frameStep;
        } else if (need == NeedAudio) {
            // The last chunk is cut at the end of the sound: from 900 with a length of 1000 it
            // covers 100 ms.
            const std::int64_t chunkEnd = std::min<std::int64_t>(audioPosition + kAudioChunkMs, audioLength);
            // Whole sample frames only, so that a chunk never splits a sample.
            std::int64_t bytes = std::max<std::int64_t>(0, MulDiv(chunkEnd - audioPosition, format.nAvgBytesPerSec, 1000));
            // For example, 50 ms of 16-bit mono at 11025 Hz round to 1103 bytes, which become
            // 1102.
            if (format.nBlockAlign) bytes -= bytes % format.nBlockAlign;
            bytes = std::min<std::int64_t>(bytes, std::int64_t(buffer.size()));
            // ReadAudio may fill only part of the buffer; without this the rest would repeat the
            // previous chunk.
            std::fill(buffer.begin(), buffer.end(), 0);
            result = source.ReadAudio(audioPosition, chunkEnd, buffer.data(), std::uint32_t(bytes));
            if (win::Failed(result)) break;
            result = MESavingUpdateAudio(session, buffer.data(), std::uint32_t(bytes));
            if (win::Succeeded(result) && !report(chunkEnd, audioLength)) result = E_FAIL;
            audioPosition = chunkEnd;
        }
    }
    // The end completes the file; when it cannot, the conversion fails.
    const HRESULT ended = MESavingEnd(session, win::Failed(result) ? 1 : 0);
    // An earlier error is kept in preference to the one from ending the session.
    if (win::Succeeded(result) && win::Failed(ended)) result = ended;
    tagSAVED_FILE_INFO* written = nullptr;
    // Asked before the release, while the session still exists; a failed commit fails the whole
    // conversion.
    if (!win::Failed(result) && (win::Failed(MEGetSavedFileInfo(session, &written)) || !temporary.Commit(written)))
        result = E_FAIL;
    MESavingRelease(session);
    // The writer may stop asking before the counted length is reached. The callback's answer is
    // ignored here, as the output is already in place.
    if (win::Succeeded(result) && reported >= 0 && reported < 100) report(1, 1);
    return result;
}

// Audio of [start, end) of a media object, copied to the start of `buffer`; what it does not give
// stays silent.
HRESULT ReadAudioInto(CStreamSource* object, int start, int end, const win::WAVEFORMATEX& format, std::uint8_t* buffer,
                      std::uint32_t bytes)
{
    if (!object || start < 0 || end < start) return E_FAIL;
    void* block = nullptr;
    win::DWORD length = 0;
    // Calls the object directly because MIGetAudioData turns "no more samples" into E_FAIL, which
    // could not be told from a real failure.
    const HRESULT result = object->GetAudioData(start, end, &block, &length, &format);
    // Sound that ends a little before its stated length leaves the rest of the stretch silent.
    if (result == ingestor::kNoMoreSamples) return 0;
    if (win::Failed(result)) return result;
    auto* handle = static_cast<win::HGLOBAL>(block);
    if (const void* data = win::GlobalLock(handle)) {
        // Bounded by the stated length, the block's real size and the room in the buffer,
        // whichever is smallest.
        std::memcpy(buffer, data, std::min<std::size_t>({length, win::GlobalSize(handle), bytes}));
        win::GlobalUnlock(handle);
    }
    // The block belongs to this function once the call has succeeded, so it is freed even when it
    // could not be locked.
    win::GlobalFree(handle);
    return 0;
}

namespace {

// One media file read from `start` on.
class FileSource final : public ConversionSource {
public:
    // Borrows the object, which must outlive this source. Only streams that have a duration are
    // switched on and moved to the start.
    FileSource(CStreamSource* object, int start, int videoMs, int audioMs, const win::WAVEFORMATEX& format)
        : m_object(object), m_start(start), m_videoMs(videoMs), m_audioMs(audioMs), m_format(format)
    {
        if (m_audioMs > 0) {
            MISetAudioState(m_object, 1, win::DWORD(m_start));
            MIAudioSeekTo(m_object, m_start);
        }
        if (m_videoMs > 0) {
            MISetVideoState(m_object, 1, win::DWORD(m_start));
            MIVideoSeekTo(m_object, m_start);
        }
    }
    ~FileSource() override
    {
        MISetAudioState(m_object, 0, 0);
        MISetVideoState(m_object, 0, 0);
    }

    HRESULT ReadFrame(std::int64_t outputMs, MapDib* frame) override
    {
        // Past the end of the video the last position is asked for again, so longer sound keeps a
        // still picture: with a start of 2000 and a video of 5000, output time 3500 maps to 4999
        // instead of 5500.
        const std::int64_t position = std::min<std::int64_t>(outputMs + m_start, m_videoMs - 1);
        return MIGetVideoFrameData(m_object, frame, win::DWORD(std::max<std::int64_t>(0, position)));
    }

    HRESULT ReadAudio(std::int64_t fromMs, std::int64_t toMs, std::uint8_t* buffer, std::uint32_t bytes) override
    {
        // Beyond the end of the sound the zeroed buffer is left alone and counts as silence.
        if (fromMs + m_start >= m_audioMs) return 0;
        return ReadAudioInto(m_object, int(fromMs + m_start), int(toMs + m_start), m_format, buffer, bytes);
    }

private:
    CStreamSource* m_object;
    int m_start, m_videoMs, m_audioMs;
    win::WAVEFORMATEX m_format;
};

}  // namespace

// The setting must already hold the path, target type and audio format; the durations in it are
// overwritten.
HRESULT RunConversion(const char16_t* sourcePath, int startMs, int stopMs, ConvertProgressProc progress, void* user,
                      tagSAVE_SETTING_EX& setting)
{
    // Checked here as well because this function can be called without MEConvertMedia.
    if (IsSameFile(win::FromUtf16(sourcePath), win::FromUtf16Field(setting.body.path, 260))) return E_FAIL;
    HRESULT result = E_FAIL;
    const std::unique_ptr<CStreamSource, HRESULT (*)(CStreamSource*)> object(
        MICreateMediaObject(sourcePath, 0, 0, 8, &result), MIReleaseMediaObject);
    if (!object) return win::Failed(result) ? result : E_FAIL;
    int videoMs = 0, audioMs = 0;
    result = MIGetDurations(object.get(), &videoMs, &audioMs);
    if (win::Failed(result)) return result;
    if (startMs < 0 || stopMs < 0) return E_FAIL;

    tagSAVE_SETTING& body = setting.body;
    // A stop of 0 or one past the end means the end. For a file of 10000 ms and a start of 2000,
    // stop 0 leaves 8000 ms and stop 5000 leaves 3000.
    const auto clipped = [stopMs](int end) { return stopMs != 0 && stopMs < end ? stopMs : end; };
    if (body.targetType < 256) {
        body.videoDurationMs = 0;
        body.audioDurationMs = std::uint32_t(std::max(0, clipped(audioMs) - startMs));
    } else {
        // Both streams get the longer length, so the shorter one is filled up with silence or its
        // last picture. A start past the end gives 0.
        const int length = std::max(0, clipped(std::max(videoMs, audioMs)) - startMs);
        body.videoDurationMs = body.audioDurationMs = std::uint32_t(length);
    }
    // Declared after the object, so it is destroyed first and can still switch the streams off.
    FileSource source(object.get(), startMs, videoMs, audioMs, body.audioFormat);
    return PushFromSource(setting, source, progress, user);
}

}  // namespace conversion

using namespace conversion;

extern "C" {

HRESULT MEConvertMedia(const char16_t* source, const char16_t* target, int startMs, int stopMs,
                       std::uint16_t compressorIndex, ConvertProgressProc progress, void* user)
{
    // Start 0 with stop 0 passes and means the whole file.
    if (!source || !source[0] || !target || !target[0] || startMs < 0 || stopMs < startMs) return E_FAIL;
    // Converting a file onto itself would destroy the source.
    if (IsSameFile(win::FromUtf16(source), win::FromUtf16(target))) return E_FAIL;
    auto setting = std::make_unique<tagSAVE_SETTING_EX>();
    *setting = {};
    setting->cbSize = sizeof(tagSAVE_SETTING_EX);
    HRESULT result = E_FAIL;
    {
        CStreamSource* object = MICreateMediaObject(source, 0, 0, 8, &result);
        if (!object) return win::Failed(result) ? result : E_FAIL;
        tagSTREAM_INFORMATION info;
        result = MIGetMediaObjectInfo(object, &info);
        // Released before the result is looked at, so a failed query leaks nothing; RunConversion
        // opens its own object later.
        MIReleaseMediaObject(object);
        if (win::Failed(result)) return result;
        if (!win::CopyToField(setting->body.path, 260, win::FromUtf16(target))) return E_FAIL;
        // Set before the filling, which may reset the index to 0.
        setting->body.compressorIndex = compressorIndex;
        result = FillSettingForTarget(info, target, *setting);
        if (win::Failed(result)) return result;
    }
    return RunConversion(source, startMs, stopMs, progress, user, *setting);
}

// The same conversion with the result turned into 1 for success and 0 for failure, so the error
// code is lost.
int MiConvertMedia(const char16_t* source, const char16_t* target, int startMs, int stopMs,
                   std::uint16_t compressorIndex, ConvertProgressProc progress, void* user)
{
    return win::Succeeded(MEConvertMedia(source, target, startMs, stopMs, compressorIndex, progress, user)) ? 1 : 0;
}

}  // extern "C"

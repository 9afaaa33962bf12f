// The media import library on outside input: a media object opened on a file of the fuzzer's bytes
// as the import opens a file, its stream information, then its pictures and its sound read to the
// end (every frame while there are few; spread positions over a long claimed duration).
#include "fuzz/support/memory_file.h"
#include "mediainfo/stream_information.h"
#include "pixelmap/map_types.h"
#include "platform/ingestor/ingestor.h"
#include "platform/win/global_memory.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Reads per stream at most, so that a claimed duration of hours stays quick.
constexpr std::int64_t kMostReads = 100;
constexpr std::int64_t kSoundChunkMs = 500;

void DrawFrame(CStreamSource& object, std::int64_t ms)
{
    MapDib frame;
    win::HRESULT result = win::S_OK;
    if (void* picture = object.GetVideoFrameData(win::DWORD(ms), &frame, &result))
        win::GlobalFree(static_cast<win::HGLOBAL>(picture));
}

void ReadPictures(CStreamSource& object)
{
    int durationMs = 0;
    object.GetDurations(&durationMs, nullptr);
    const double rate = object.GetVideoFrameRate();
    const std::int64_t frameMs = rate > 1 ? std::int64_t(1000 / rate) : 40;
    const std::int64_t end = std::max(durationMs, 0) + frameMs;  // and a position past the end
    const std::int64_t step = std::max(frameMs, end / kMostReads + 1);
    for (std::int64_t ms = 0; ms <= end; ms += step) DrawFrame(object, ms);
    DrawFrame(object, end / 2);  // back: a seek
}

void ReadSound(CStreamSource& object, int startMs, int endMs, const win::WAVEFORMATEX* format)
{
    void* data = nullptr;
    win::DWORD length = 0;
    object.GetAudioData(startMs, endMs, &data, &length, format);
    if (data) win::GlobalFree(static_cast<win::HGLOBAL>(data));
}

void ReadSound(CStreamSource& object)
{
    int durationMs = 0;
    object.GetDurations(nullptr, &durationMs);
    const std::int64_t end = std::int64_t(std::max(durationMs, 0)) + kSoundChunkMs;
    const std::int64_t step = std::max(kSoundChunkMs, end / kMostReads + 1);
    for (std::int64_t ms = 0; ms < end; ms += step) ReadSound(object, int(ms), int(ms + kSoundChunkMs), nullptr);
    // Once more from the start in another format: 24-bit mono at 48 kHz.
    win::WAVEFORMATEX other;
    other.wFormatTag = win::WAVE_FORMAT_PCM;
    other.nChannels = 1;
    other.nSamplesPerSec = 48000;
    other.wBitsPerSample = 24;
    other.nBlockAlign = 3;
    other.nAvgBytesPerSec = 48000 * 3;
    ReadSound(object, 0, int(kSoundChunkMs), &other);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);  // damaged input makes FFmpeg talk a lot
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzzsupport::MemoryFile file;
    const std::u16string& path = file.Hold(data, size);
    win::HRESULT result = win::S_OK;
    CStreamSource* object = DSCreateMediaObjectEx(path.c_str(), 0, 0, &result);
    if (!object) return 0;
    tagSTREAM_INFORMATION info;
    DSGetObjectStreamInfo(object, &info);
    if (object->IsVideo(0)) ReadPictures(*object);
    if (object->IsAudio()) ReadSound(*object);
    DSReleaseMediaObject(object);
    return 0;
}

// Conversion of a media file into another file through a push-mode saving session: the save setting
// made from the source's stream information and the target's extension, and the loop that reads the
// source's frames and audio through a media object and pushes them. The older entry points share
// the PCM rule, the loop and the audio chunking.
#pragma once

#include "engine/saving_exports.h"
#include "export/save_setting.h"
#include "platform/win/types.h"

#include <cstdint>

struct MapDib;
class CStreamSource;

struct tagSTREAM_INFORMATION;

namespace conversion {

// Audio is read and pushed in steps of this length.
inline constexpr int kAudioChunkMs = 200;

// a x b / c rounded to the nearest integer; -1 when c is 0.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c);

// Makes `format` PCM: tag 1, the rate raised to `rate` when that is higher (never lowered), no extra
// bytes, block alignment and byte rate from bits and channels.
void MakePcm(win::WAVEFORMATEX& format, std::uint32_t rate);

// A sample rate snapped upwards to the nearest common rate (11025 .. 48000); higher rates unchanged.
std::uint32_t SnapSampleRate(std::uint32_t rate);

// Fills `setting` (path and compressor index already set) from the source's stream information and
// the target's extension: 0, or E_FAIL for an unknown extension or a missing stream.
win::HRESULT FillSettingForTarget(const tagSTREAM_INFORMATION& info, const char16_t* target,
                                  tagSAVE_SETTING_EX& setting);

// Where a conversion's pictures and sound come from, on the output's time line (ms from its start).
class ConversionSource {
public:
    virtual ~ConversionSource() = default;
    // The picture at `outputMs` into `frame`; a failure skips the picture.
    virtual win::HRESULT ReadFrame(std::int64_t outputMs, MapDib* frame) = 0;
    // The sound of [fromMs, toMs) in the setting's audio format into `buffer`, which comes zeroed and
    // sized for the stretch; what the source does not cover stays silent. A failure ends the run.
    virtual win::HRESULT ReadAudio(std::int64_t fromMs, std::int64_t toMs, std::uint8_t* buffer,
                                   std::uint32_t bytes) = 0;
};

// Runs a push session on `setting` (durations set) fed from `source` until the writer needs nothing
// more. A progress callback answering 0 cancels; a failed or cancelled run leaves no output.
win::HRESULT PushFromSource(tagSAVE_SETTING_EX& setting, ConversionSource& source, ConvertProgressProc progress,
                            void* user);

// Audio of [start, end) of a media object in `format`, copied to the start of `buffer`; where the object
// gives less, also when its sound ends before the range, the rest stays as it is (silence).
win::HRESULT ReadAudioInto(CStreamSource* object, int start, int end, const win::WAVEFORMATEX& format,
                           std::uint8_t* buffer, std::uint32_t bytes);

// Pushes [startMs, stopMs) of `source` (stop 0: to the end) into a push session made on `setting`,
// whose durations it sets. A progress callback answering 0 cancels; a failed or cancelled
// conversion leaves no output.
win::HRESULT RunConversion(const char16_t* source, int startMs, int stopMs, ConvertProgressProc progress,
                           void* user, tagSAVE_SETTING_EX& setting);

}  // namespace conversion

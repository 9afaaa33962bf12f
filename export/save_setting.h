// The save setting: one record that describes an output (path, target format, compressors, picture
// size and rate, durations, audio format, bit rates and options). Callers fill it and pass it by
// pointer; every writer and session keeps its own copy.
//
// The older form, tagSAVE_SETTING, is the 1128-byte body without the size field and keeps its
// documented layout. The current form begins with the size field and the body; its tail holds
// pointers, which are pointer-sized here, so its size differs from the 32-bit figure.
#pragma once

#include "platform/win/types.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 4)
struct tagSAVE_SETTING {
    char16_t path[260];             // output file; the first character must not be 0
    std::uint16_t targetType;       // the writer factory's key
    std::uint16_t compressorIndex;
    std::int32_t videoEncoderChoice;
    std::int32_t audioEncoderChoice;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t quality;          // 0..100
    std::uint16_t fieldMode;        // 0 progressive
    std::uint32_t reserved548;
    double frameRate;               // frames per second
    std::uint32_t videoDurationMs;  // 0: no video
    std::uint32_t audioDurationMs;  // 0: no audio
    char16_t videoCompressor[128];
    char16_t audioCompressor[128];
    win::WAVEFORMATEX audioFormat;
    std::uint16_t mpegRateFlag;
    std::uint32_t videoBitRateKbps;
    std::uint32_t reserved1104;
    std::uint32_t videoMaxRateKbps;
    std::uint32_t reserved1112;
    std::uint32_t audioBitRateKbps;
    std::uint32_t reserved1120[2];
    std::int32_t preset;
    std::uint32_t aspectX;
};
#pragma pack(pop)
static_assert(sizeof(tagSAVE_SETTING) == 1128);
static_assert(offsetof(tagSAVE_SETTING, targetType) == 520);
static_assert(offsetof(tagSAVE_SETTING, frameRate) == 544);
static_assert(offsetof(tagSAVE_SETTING, audioFormat) == 1072);
static_assert(offsetof(tagSAVE_SETTING, mpegRateFlag) == 1090);
static_assert(offsetof(tagSAVE_SETTING, videoBitRateKbps) == 1092);
static_assert(offsetof(tagSAVE_SETTING, audioBitRateKbps) == 1108);
static_assert(offsetof(tagSAVE_SETTING, aspectX) == 1124);

struct tagSAVE_SETTING_EX {
    std::uint32_t cbSize;  // sizeof(tagSAVE_SETTING_EX); smaller records leave the rest zero
    std::uint32_t reserved;
    tagSAVE_SETTING body;
    std::uint32_t aspectY;
    std::int32_t rotation;         // degrees; 90 and 270 swap the output's sides in the writers that honour it
    void* extraRecord;             // writer-specific record or null
    double clearControl1;          // with clearControl2: clear each output frame before drawing
    double clearControl2;
    std::int32_t drawYv12;         // nonzero: frames are drawn as YV12 pictures instead of 24-bit RGB
    std::int32_t nonLinearStretch; // nonzero: the non-linear stretch fills the output
    win::RECT* cropRect;           // source area to use, or null
    void* encoderOptions;
    void* multiplexerText;
    void* h264Options;
};
static_assert(offsetof(tagSAVE_SETTING_EX, body) == 8);
static_assert(offsetof(tagSAVE_SETTING_EX, body.targetType) == 528);
static_assert(offsetof(tagSAVE_SETTING_EX, body.frameRate) == 552);
static_assert(offsetof(tagSAVE_SETTING_EX, body.audioFormat) == 1080);
static_assert(offsetof(tagSAVE_SETTING_EX, aspectY) == 1136);
static_assert(offsetof(tagSAVE_SETTING_EX, rotation) == 1140);
static_assert(offsetof(tagSAVE_SETTING_EX, extraRecord) == 1144);
static_assert(offsetof(tagSAVE_SETTING_EX, clearControl1) == 1152);
static_assert(offsetof(tagSAVE_SETTING_EX, drawYv12) == 1168);
static_assert(offsetof(tagSAVE_SETTING_EX, cropRect) == 1176);

namespace encodrix {

inline constexpr std::uint32_t kSaveSettingSize = sizeof(tagSAVE_SETTING_EX);
inline constexpr win::HRESULT kInvalidSaveSetting = static_cast<win::HRESULT>(0x8F003101u);

// A zeroed record of full size with min(source->cbSize, full size) bytes of `source` copied in and
// cbSize set to the full size.
tagSAVE_SETTING_EX CopySaveSetting(const tagSAVE_SETTING_EX& source);
// A zeroed record of full size holding the older body.
tagSAVE_SETTING_EX WrapSaveSettingBody(const tagSAVE_SETTING& body);
// The checks made before a session starts: a path, at least 25 ms of video or audio and, with
// video, sides of 8 to 2048 and at least 5 frames per second.
bool IsSaveSettingValid(const tagSAVE_SETTING_EX& setting);

// Frame duration in 100-ns units: 10,000,000 / rate with video, else 0.
std::int64_t FrameDuration100ns(const tagSAVE_SETTING_EX& setting);

}  // namespace encodrix

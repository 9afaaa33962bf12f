// The older save format turned into a save setting: the engine parameters and the table from format
// codes to target types.
#include "engine/older_entry_points.h"

#include "platform/win/utf16.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// Guards g_param. The setters write and engineParam copies under this lock, so a save being set up
// gets one whole set of parameters, not a mix of two.
std::mutex g_paramLock;
// Process-wide and all zero until a setter runs. The values are read when a setting is built, so a
// later change does not alter a setting already made.
VLIB_ENGINE_PARAM g_param;

// Returns a copy, so the lock is held just for the copying and the caller works on values that can
// no longer change.
VLIB_ENGINE_PARAM engineParam()
{
    std::lock_guard lock(g_paramLock);
    return g_param;
}

// How the sub-format becomes the compressor index.
enum class Sub { Zero, Copy, ZeroOrOne, Mpeg };
// Which value becomes the audio bit rate.
enum class BitRate { None, Quality, AviValue };

// One line of the translation: a format code, the target type it becomes, and the rules for the
// two fields whose source depends on the format.
struct FormatRow {
    std::uint16_t code;
    std::uint16_t type;
    Sub sub;
    BitRate bitRate;
};

constexpr FormatRow kFormats[] = {
    {0, 0, Sub::Zero, BitRate::None},         {1, 1, Sub::Zero, BitRate::Quality},
    {2, 2, Sub::Copy, BitRate::Quality},      {3, 3, Sub::Zero, BitRate::None},
    {4, 6, Sub::Zero, BitRate::None},         {5, 7, Sub::Copy, BitRate::None},
    {8, 256, Sub::ZeroOrOne, BitRate::AviValue}, {9, 257, Sub::Mpeg, BitRate::None},
    {10, 258, Sub::Copy, BitRate::None},      {11, 259, Sub::Zero, BitRate::None},
    {12, 260, Sub::Zero, BitRate::None},      {13, 5, Sub::Zero, BitRate::None},
    {14, 261, Sub::Zero, BitRate::None},      {15, 261, Sub::Zero, BitRate::None},
    {16, 262, Sub::Copy, BitRate::None},      {17, 263, Sub::Copy, BitRate::None},
};

// Maps a sub-format to an index: 0 to 2 stay as they are, 3 and 5 share 3, and 10 to 12 move to 16
// to 18. Unlisted values fall back to 0.
std::uint16_t mpegKind(std::uint16_t sub)
{
    switch (sub) {
    case 0: case 1: case 2: return sub;
    case 3: case 5: return 3;
    case 4: return 4;
    case 10: case 11: case 12: return std::uint16_t(sub + 6);
    default: return 0;
    }
}

std::uint16_t compressorIndex(Sub rule, std::uint16_t sub)
{
    switch (rule) {
    case Sub::Copy: return sub;
    case Sub::ZeroOrOne: return sub <= 1 ? sub : 0;
    case Sub::Mpeg: return mpegKind(sub);
    default: return 0;
    }
}

// The target holds 128 units and the source at most 80, so a full-length name still fits uncut.
void copyName(char16_t (&to)[128], const char16_t (&from)[80])
{
    win::CopyToFieldCut(to, 128, win::FromUtf16Field(from, 80));
}

}  // namespace

namespace vlib {

tagSAVE_SETTING_EX SettingFromFormat(const VLIB_SAVE_FORMAT& format, void* extra)
{
    tagSAVE_SETTING_EX setting{};
    setting.cbSize = sizeof setting;
    tagSAVE_SETTING& body = setting.body;
    win::CopyToFieldCut(body.path, 260, win::FromUtf16Field(format.path, 260));
    copyName(body.videoCompressor, format.videoCompressor);
    copyName(body.audioCompressor, format.audioCompressor);
    body.width = format.width;
    body.height = format.height;
    body.quality = format.quality;
    body.audioFormat = format.audioFormat;
    body.videoDurationMs = format.videoDurationMs;
    body.audioDurationMs = format.audioDurationMs;
    body.frameRate = format.frameRate;
    setting.extraRecord = extra;
    body.videoEncoderChoice = 0;

    const VLIB_ENGINE_PARAM param = engineParam();
    // flagE wins over flagD: with both set the mode is 0. flagD alone gives 1, neither gives 2.
    body.fieldMode = param.flagE ? 0 : param.flagD ? 1 : 2;
    if (param.flagA) body.mpegRateFlag = 1;
    body.videoBitRateKbps = param.flagA ? param.valueB : param.valueA;
    body.videoMaxRateKbps = param.valueC;
    body.preset = std::int32_t(param.valueG);
    if (param.flagF) body.audioEncoderChoice = 1;
    // Code 2 gives 4:3, for example. The two halves land in different records, x in the body and y
    // in the outer setting. An unlisted code leaves both at the zero they were initialised with,
    // the same result as code 1.
    constexpr struct { std::uint32_t code, x, y; } kAspects[] = {{1, 0, 0}, {2, 4, 3}, {3, 16, 9}, {4, 211, 100}};
    for (const auto& aspect : kAspects) {
        if (aspect.code != param.aspectCode) continue;
        body.aspectX = aspect.x;
        setting.aspectY = aspect.y;
    }

    // Format code 2 with sub-format 3 and quality 128 gives target type 2, compressor index 3 and
    // audio bit rate 128. A code without a row leaves type, index and audio bit rate at zero.
    for (const FormatRow& row : kFormats) {
        if (row.code != format.formatCode) continue;
        body.targetType = row.type;
        body.compressorIndex = compressorIndex(row.sub, format.subFormat);
        if (row.bitRate == BitRate::Quality) body.audioBitRateKbps = format.quality;
        if (row.bitRate == BitRate::AviValue) body.audioBitRateKbps = format.aviValue;
    }
    return setting;
}

}  // namespace vlib

extern "C" {

int VLibSetEngineParam(int, std::uint32_t valueA, std::uint32_t flagA)
{
    std::lock_guard lock(g_paramLock);
    g_param.cbSize = sizeof g_param;
    g_param.valueA = valueA;
    g_param.flagA = flagA;
    return 1;
}

int VLibSetEngineParamEX(VLIB_ENGINE_PARAM param)
{
    std::lock_guard lock(g_paramLock);
    g_param.cbSize = sizeof g_param;
    // Copies no more than the size the caller declares, so a shorter record changes the leading
    // fields and leaves the rest as earlier calls set them. A larger one is cut to this
    // structure's size.
    std::memcpy(&g_param, &param, std::min<std::size_t>(param.cbSize, sizeof g_param));
    return 1;
}

}  // extern "C"

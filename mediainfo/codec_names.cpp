#include "mediainfo/codec_names.h"

#include "mediainfo/code_page.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

struct TagName {
    std::initializer_list<std::uint16_t> tags;
    std::u16string_view name;
};

const std::array<TagName, 16> kWaveTags{{
    {{0, 1}, u"PCM"},
    {{2, 17}, u"ADPCM"},
    {{6}, u"aLaw"},
    {{7}, u"uLaw"},
    {{34}, u"DSP TrueSpeech"},
    {{49}, u"GSM610"},
    {{80}, u"MPEG-1 Audio"},
    {{85}, u"MPEG-1 Layer-3"},
    {{255, 8198, 8199}, u"AAC"},
    {{304, 624, 8194, 8195, 8196}, u"Real Audio"},
    {{352, 353}, u"Windows Media Audio"},
    {{354}, u"Windows Media Audio 9 Professional"},
    {{355}, u"Windows Media Audio 9 Lossless"},
    {{533, 534}, u"DV Audio"},
    {{8192, 8197}, u"AC3"},
    {{22127, 26447, 26448, 26449, 26479, 26480, 26481}, u"Vorbis"},
}};

struct ProfileName {
    std::uint8_t first;
    std::uint8_t last;       // a run of levels shares one stem
    std::u16string_view stem;  // the level number follows it
    int firstLevel;
};

// The names of a run are the stem followed by the level: 0xF0..0xF5 are "MPEG-4 Adv Simple@L0".."@L5".
constexpr ProfileName kProfileRuns[] = {
    {0x01, 0x03, u"MPEG-4 Simple @ L", 1},
    {0x08, 0x08, u"MPEG-4 Simple @ L", 0},
    {0x11, 0x12, u"MPEG-4 Simple Scalable @ L", 1},
    {0x21, 0x22, u"MPEG-4 Core @ L", 1},
    {0x32, 0x34, u"MPEG-4 Main @ L", 2},
    {0x42, 0x42, u"MPEG-4 N-bit @ L", 2},
    {0x51, 0x51, u"MPEG-4  Scalable Texture @ L", 1},
    {0x61, 0x61, u"MPEG-4 Simple Face Anim @ L", 1},
    {0x62, 0x62, u"MPEG-4  Simple Face Anim @ L", 2},
    {0x63, 0x63, u"MPEG-4  Simple FBA @ L", 1},
    {0x64, 0x64, u"MPEG-4 Simple FBA @ L", 2},
    {0x71, 0x72, u"MPEG-4 Basic Anim Text @ L", 1},
    {0x81, 0x82, u"MPEG-4 Hybrid @ L", 1},
    {0x91, 0x94, u"MPEG-4 Adv RT Simple @ L", 1},
    {0xA1, 0xA3, u"MPEG-4 Core Scalable @ L", 1},
    {0xB1, 0xB4, u"MPEG-4 Adv Coding Efficieny @ L", 1},
    {0xC1, 0xC2, u"MPEG-4 Adv Core Profile @ L", 1},
    {0xD1, 0xD3, u"MPEG-4 Adv Scalable Texture @ L", 1},
    {0xE1, 0xE4, u"MPEG-4 Simple Studio @ L", 1},
    {0xE5, 0xE8, u"MPEG-4 Core Studio @ L", 1},
    {0xF0, 0xF5, u"MPEG-4 Adv Simple@L", 0},
    {0xF8, 0xFD, u"MPEG-4 FGS @ L", 0},
};

// Every name, made once from the runs above (and the one name that is no run).
struct ProfileNames {
    std::array<std::u16string, 256> names;
    ProfileNames()
    {
        for (const ProfileName& run : kProfileRuns)
            for (int b = run.first; b <= run.last; ++b)
                names[b] = std::u16string(run.stem) + char16_t(u'0' + run.firstLevel + (b - run.first));
        names[0xF7] = u"MPEG-4 Adv Simple@L3b";
    }
};

constexpr std::u16string_view kAudioObjectTypes[] = {
    u"MPEG-4 Unknown Profile",
    u"MPEG-4 AAC main", u"MPEG-4 AAC LC", u"MPEG-4 AAC SSR", u"MPEG-4 AAC LTP", u"MPEG-4 AAC HE",
    u"MPEG-4 AAC Scalable", u"MPEG-4 TwinVQ", u"MPEG-4 CELP", u"MPEG-4 HVXC", u"MPEG-4 Unknown Profile",
    u"MPEG-4 Unknown Profile", u"MPEG-4 TTSI", u"MPEG-4 Main Synthetic", u"MPEG-4 Wavetable Syn",
    u"MPEG-4 General MIDI", u"MPEG-4 Algo Syn and Audio FX", u"MPEG-4 ER AAC LC", u"MPEG-4 Unknown Profile",
    u"MPEG-4 ER AAC LTP", u"MPEG-4 ER AAC Scalable", u"MPEG-4 ER TwinVQ", u"MPEG-4 ER BSAC",
    u"MPEG-4 ER ACC LD", u"MPEG-4 ER CELP", u"MPEG-4 ER HVXC", u"MPEG-4 ER HILN", u"MPEG-4 ER Parametric",
};

struct IndicationName {
    std::uint8_t indication;
    std::u16string_view name;
};

constexpr IndicationName kIndications[] = {
    {0x00, u"AAC from .mov"},
    {0x66, u"MPEG-2 AAC Main"},
    {0x67, u"MPEG-2 AAC LC"},
    {0x68, u"MPEG-2 AAC SSR"},
    {0x69, u"MPEG-2 Audio (13818-3)"},
    {0x6B, u"MPEG-1 Audio (11172-3)"},
    {0xE0, u"PCM16 (little endian)"},
    {0xE1, u"Vorbis"},
    {0xE3, u"G.711 aLaw"},
    {0xE4, u"G.711 uLaw"},
    {0xE5, u"G.723.1"},
    {0xE6, u"PCM16 (big endian)"},
};

}  // namespace

std::u16string_view WaveFormatTagName(std::uint16_t tag)
{
    for (const TagName& row : kWaveTags)
        if (std::find(row.tags.begin(), row.tags.end(), tag) != row.tags.end()) return row.name;
    return {};
}

std::u16string FourccText(std::uint32_t fourcc)
{
    const char bytes[4] = {char(fourcc >> 24), char(fourcc >> 16), char(fourcc >> 8), char(fourcc)};
    return WidenSystemCodePage(bytes, 4);
}

std::u16string_view Mpeg4VisualProfileName(std::uint8_t profileAndLevel)
{
    static const ProfileNames table;
    return table.names[profileAndLevel];
}

std::u16string_view Mpeg4AudioCodecName(std::uint8_t objectTypeIndication, const std::uint8_t* specificInfo,
                                        std::size_t specificInfoSize)
{
    if (objectTypeIndication == 0x40) {
        if (specificInfoSize < 2) return u"MPEG-4 (no GAConfig)";
        const std::size_t objectType = specificInfo[0] >> 3;
        return objectType < std::size(kAudioObjectTypes) ? kAudioObjectTypes[objectType] : kAudioObjectTypes[0];
    }
    for (const IndicationName& row : kIndications)
        if (row.indication == objectTypeIndication) return row.name;
    return {};
}

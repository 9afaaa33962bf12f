/*
 * Turns the numeric codes found in media headers into display names by searching constant tables.
 * Wave tags, object type indications and FOURCCs are matched row by row, while profile bytes and
 * audio object types index an array directly. A code without a name gives an empty result, a
 * generic name or, for a FOURCC, its own characters. The views returned point to static storage,
 * so callers may keep them while the program runs.
 */
#include "mediainfo/codec_names.h"

#include "mediainfo/code_page.h"
#include "mediainfo/mfi_reader.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Several tags can share one name. The list does not own its values, so rows belong in static
// tables, where the values live as long as the row.
struct TagName {
    std::initializer_list<std::uint16_t> tags;
    std::u16string_view name;
};

// The size is written out and has to grow with the table: one row too many does not compile, while
// a missing one leaves an empty row that matches no tag.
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

// A run covers `first` to `last` inclusive, and the level rises by one with each byte.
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
    // One entry for each value of a byte, so a lookup needs no range check. Bytes outside the runs
    // keep an empty string.
    std::array<std::u16string, 256> names;
    ProfileNames()
    {
        // Byte 0x33 lies in the run from 0x32 that starts at level 2, so its digit is '0' + 2 + 1
        // and the name is "MPEG-4 Main @ L3". Only one character is added, so levels must stay
        // within 0 to 9. The int counter would let a run end at 0xFF without wrapping.
        for (const ProfileName& run : kProfileRuns)
            for (int b = run.first; b <= run.last; ++b)
                names[b] = std::u16string(run.stem) + char16_t(u'0' + run.firstLevel + (b - run.first));
        // Set apart because its ending, "3b", is more than one digit. It lies in the gap between
        // the runs ending at 0xF5 and starting at 0xF8.
        names[0xF7] = u"MPEG-4 Adv Simple@L3b";
    }
};

// Indexed by audio object type, 0 to 27, so the order matters. The "Unknown Profile" entries
// inside the table hold the places of types 10, 11 and 18; removing one would shift the names
// after it.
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

// 0x40 has no row because Mpeg4AudioCodecName handles it before searching here.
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
    // The highest byte is the first character: 0x61766331 gives "avc1".
    const char bytes[4] = {char(fourcc >> 24), char(fourcc >> 16), char(fourcc >> 8), char(fourcc)};
    return WidenSystemCodePage(bytes, 4);
}

std::u16string_view Mpeg4VisualProfileName(std::uint8_t profileAndLevel)
{
    // Built on the first call and kept until the program ends, which is why a view into it can be
    // returned.
    static const ProfileNames table;
    return table.names[profileAndLevel];
}

std::u16string_view Mpeg4AudioCodecName(std::uint8_t objectTypeIndication, const std::uint8_t* specificInfo,
                                        std::size_t specificInfoSize)
{
    // MPEG-4 audio, where the specific information tells the real codec. Its size is checked
    // first, so an empty one is never read.
    if (objectTypeIndication == 0x40) {
        if (specificInfoSize < 2) return u"MPEG-4 (no GAConfig)";
        // The object type is the top five bits: a first byte of 0x12 gives 2, "MPEG-4 AAC LC".
        // Five bits reach 31 but the table ends at 27, so 28 to 31 take entry 0.
        const std::size_t objectType = specificInfo[0] >> 3;
        return objectType < std::size(kAudioObjectTypes) ? kAudioObjectTypes[objectType] : kAudioObjectTypes[0];
    }
    for (const IndicationName& row : kIndications)
        if (row.indication == objectTypeIndication) return row.name;
    return {};
}

namespace {

struct FourccName {
    std::initializer_list<std::uint32_t> fourccs;
    std::u16string_view name;
};

// Builds 'm', 's', 0 and a wave format tag, the form in which containers carry such tags as a
// FOURCC. MsTag(0x55) is 0x6D730055, and 0x55 is 85, the MPEG-1 Layer-3 tag in kWaveTags.
constexpr std::uint32_t MsTag(std::uint8_t low) { return (std::uint32_t('m') << 24) | (std::uint32_t('s') << 16) | low; }

// Matching is exact and case matters, so spellings such as "MP4V" and "mp4v" are listed
// separately. A spelling not listed here, such as "h264", comes back as its own text.
const FourccName kFourccNames[] = {
    {{Fourcc(".mp3"), MsTag(0x55)}, u"MPEG Layer-3"},
    {{Fourcc("DIV3"), Fourcc("DIV4"), Fourcc("DIV5"), Fourcc("DIVX"), Fourcc("DX50")}, u"DivX"},
    {{Fourcc("DVCS"), Fourcc("DVSD"), Fourcc("dvca"), Fourcc("dvhd"), Fourcc("dvsd"), Fourcc("dvsl")}, u"DV"},
    {{Fourcc("DVR ")}, u"MPEG-2"},
    {{Fourcc("FLV1")}, u"FLV1"},
    {{Fourcc("H264"), Fourcc("avc1")}, u"H.264"},
    {{Fourcc("IV31"), Fourcc("IV32"), Fourcc("IV41"), Fourcc("IV50")}, u"Intel Indeo"},
    {{Fourcc("M4S2"), Fourcc("MP42"), Fourcc("MP43"), Fourcc("MP4V"), Fourcc("MPG4"), Fourcc("mp4v")}, u"MPEG-4"},
    {{Fourcc("MAC3")}, u"MACE 3:1"},
    {{Fourcc("MAC6")}, u"MACE 6:1"},
    {{Fourcc("MJPG"), Fourcc("mJPG")}, u"Motion JPG"},
    {{Fourcc("NONE"), Fourcc("twos")}, u"16-bit Big Endian"},
    {{Fourcc("QDM2"), Fourcc("QDMC")}, u"QDesign Music"},
    {{Fourcc("Qclp")}, u"Qualcomm PV"},
    {{Fourcc("RV10"), Fourcc("RV13"), Fourcc("h263"), Fourcc("s263")}, u"H.263"},
    {{Fourcc("RV20"), Fourcc("RV30"), Fourcc("RV40")}, u"Real"},
    {{Fourcc("SVQ1"), Fourcc("svqi")}, u"Sorenson"},
    {{Fourcc("SVQ3")}, u"Sorenson 3"},
    {{Fourcc("WMA1"), Fourcc("WMA2")}, u"Windows Media Audio"},
    {{Fourcc("WMA3")}, u"Windows Media Audio V9"},
    {{Fourcc("WMV1")}, u"Windows Media Video V7"},
    {{Fourcc("WMV2")}, u"Windows Media Video V8"},
    {{Fourcc("WMV3")}, u"Windows Media Video 9"},
    {{Fourcc("XVID")}, u"XviD"},
    {{Fourcc("alaw")}, u"aLaw 2:1"},
    {{Fourcc("cvid")}, u"Apple Cinepak"},
    {{Fourcc("dv5n"), Fourcc("dv5p"), Fourcc("dvc "), Fourcc("dvcp"), Fourcc("dvpp")}, u"Apple DV/DVCPRO"},
    {{Fourcc("fl32")}, u"32-bit Floating point"},
    {{Fourcc("fl64")}, u"64-bit Floating point"},
    {{Fourcc("ima4")}, u"IMA 4:1"},
    {{Fourcc("in24")}, u"24-bit Integer"},
    {{Fourcc("in32")}, u"32-bit Integer"},
    {{Fourcc("jpeg")}, u"Motion JPEG"},
    {{Fourcc("mjpa")}, u"Apple Motion JPEGA"},
    {{Fourcc("mjpb")}, u"Apple Motion JPEGB"},
    {{Fourcc("mp4a")}, u"MPEG-4 AAC"},
    {{MsTag(0x02), MsTag(0x11)}, u"ADPCM"},
    {{Fourcc("raw ")}, u"8-bit Unsigned Integer"},
    {{Fourcc("rle ")}, u"Apple Animation"},
    {{Fourcc("rpza")}, u"Apple"},
    {{Fourcc("samr")}, u"AMR"},
    {{Fourcc("sawb")}, u"AMR-WB"},
    {{Fourcc("smc ")}, u"Apple Graphics"},
    {{Fourcc("sowt")}, u"16-bit Little Endian"},
    {{Fourcc("ulaw")}, u"uLaw 2:1"},
};

}  // namespace

std::u16string FourccCodecName(std::uint32_t fourcc)
{
    // Read little-endian as a number, 0 is uncompressed RGB and 1 and 2 are run-length RGB.
    const std::uint32_t number = __builtin_bswap32(fourcc);
    // These small numbers must be caught before the fallback at the end, since FourccText stops at
    // a zero byte and would give an empty name for 0.
    if (number == 0) return u"Uncompressed RGB";
    if (number == 1 || number == 2) return u"RLE RGB";
    for (const FourccName& row : kFourccNames)
        if (std::find(row.fourccs.begin(), row.fourccs.end(), fourcc) != row.fourccs.end()) return std::u16string(row.name);
    // An "ms" tag without a row comes out as just "ms", because its third byte is zero.
    return FourccText(fourcc);
}

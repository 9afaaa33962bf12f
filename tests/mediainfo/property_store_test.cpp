/*
 * Checks the typed property store behind MediaFileParser and the lookup tables for extensions and
 * codec names. The store tests set properties directly on a parser that parses nothing, then read
 * them back singly through GetProperty or together through GetFileInfo, which copies them into a
 * fixed record. The table tests call free functions and need no store.
 */
#include "mediainfo/codec_names.h"
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

#include <cstring>

using namespace mediatest;

namespace {

// Parse does nothing, so a Store holds just what the test puts into it.
struct Store : MediaFileParser {
    win::HRESULT Parse(MfiReader&) override { return win::S_OK; }
};

// Makes a string of the field up to its zero, so that the checks compare text and not pointers.
std::u16string FieldText(const char16_t* field) { return std::u16string(field); }

}  // namespace

TEST(PropertyStore, ValuesComeBackWithTheirTypesAndSizes)
{
    Store s;
    // Too big for 16 bits: only the low half, 0x2345, is kept.
    s.SetShort(MFI_PROP_WIDTH, 0x12345);
    s.SetDouble(MFI_PROP_FRAME_RATE, 29.97);
    s.SetLongLong(MFI_PROP_VIDEO_DURATION, 1ll << 40);
    s.SetString(MFI_PROP_AUDIO_CODEC, u"first");
    s.SetString(MFI_PROP_AUDIO_CODEC, u"\u00C9t\u00E9");  // replaces and frees the first
    const std::uint8_t block[3] = {1, 2, 3};
    s.SetBinary(MFI_PROP_WAVE_FORMAT, block, 3);

    int type = 0, size = 0;
    void* data = nullptr;
    ASSERT_EQ(s.GetProperty(MFI_PROP_WIDTH, &type, &data, &size), win::S_OK);
    EXPECT_EQ(type, MFI_TYPE_SHORT);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(*static_cast<std::int16_t*>(data), 0x2345);
    ASSERT_EQ(s.GetProperty(MFI_PROP_FRAME_RATE, &type, &data, &size), win::S_OK);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(*static_cast<double*>(data), 29.97);
    ASSERT_EQ(s.GetProperty(MFI_PROP_VIDEO_DURATION, &type, &data, &size), win::S_OK);
    EXPECT_EQ(type, MFI_TYPE_LONGLONG);
    EXPECT_EQ(*static_cast<std::int64_t*>(data), 1ll << 40);
    ASSERT_EQ(s.GetProperty(MFI_PROP_AUDIO_CODEC, &type, &data, &size), win::S_OK);
    EXPECT_EQ(type, MFI_TYPE_STRING);
    EXPECT_EQ(size, 3);  // characters, not bytes
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"\u00C9t\u00E9");
    ASSERT_EQ(s.GetProperty(MFI_PROP_WAVE_FORMAT, &type, &data, &size), win::S_OK);
    EXPECT_EQ(type, MFI_TYPE_BINARY);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(data, block, 3), 0);

    // Marker values that show a failed lookup leaves the type and size untouched.
    type = size = -1;
    EXPECT_EQ(s.GetProperty(MFI_PROP_TITLE, &type, &data, &size), win::E_FAIL);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(size, -1);
}

TEST(PropertyStore, FileInfoFillsOnlyWhatItHolds)
{
    Store s;
    tagSTREAM_INFORMATION info;
    // Cleared to prove that GetFileInfo writes the size itself.
    info.cbSize = 0;
    // Ten bytes are four 2-byte characters and the terminating zero.
    std::memcpy(info.videoCodec, u"keep", 10);
    std::memcpy(info.audioCodec, u"keep", 10);
    info.aspectX = 7;
    s.SetLong(MFI_PROP_MEDIA_TYPE, 256);
    s.SetShort(MFI_PROP_WIDTH, 640);
    s.SetLong(MFI_PROP_HEIGHT, 480);  // the FLV parser's 32-bit sizes fit the record too
    s.SetLongLong(MFI_PROP_AUDIO_DURATION, (1ll << 32) + 1500);
    // The record holds the opposites of these flags: a false "has video" becomes noVideo = 1, and
    // a true "seekable" becomes notSeekable = 0.
    s.SetFlag(MFI_PROP_HAS_VIDEO, false);
    s.SetFlag(MFI_PROP_SEEKABLE, true);
    s.SetLong(MFI_PROP_VIDEO_BITRATE, 1'000'000);
    s.SetString(MFI_PROP_AUDIO_CODEC, std::u16string(200, u'x'));
    ASSERT_EQ(s.GetFileInfo(&info), win::S_OK);
    EXPECT_EQ(info.cbSize, 608u);
    EXPECT_EQ(info.mediaType, 256);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.audioDuration, 1500);  // the low 32 bits
    EXPECT_EQ(info.noVideo, 1);
    EXPECT_EQ(info.notSeekable, 0);
    // The record divides by 1024 and drops the fraction: 1,000,000 / 1024 = 976.56.
    EXPECT_EQ(info.videoBitrate, 976u);
    // No video codec was set, so the caller's text survives; aspectX below keeps its 7 for the
    // same reason.
    EXPECT_EQ(FieldText(info.videoCodec), u"keep");
    // The 200 characters are cut to 127, followed by a terminating zero.
    EXPECT_EQ(FieldText(info.audioCodec), std::u16string(127, u'x'));
    EXPECT_EQ(info.aspectX, 7);
    EXPECT_EQ(s.GetFileInfo(nullptr), win::S_OK);
}

TEST(PropertyStore, AspectRatios)
{
    struct Case {
        double ratio;
        int x, y;
    };
    // Ratios near 4:3 and 16:9 get those exact pairs. Others become tenths with the fraction
    // dropped: 1.85 gives 18.5 and so 18:10, 2.35 gives 23.5 and so 23:10.
    for (const Case c : {Case{1.3333, 4, 3}, Case{1.7778, 16, 9}, Case{1.85, 18, 10}, Case{2.35, 23, 10}}) {
        Store s;
        s.SetDouble(MFI_PROP_ASPECT, c.ratio);
        tagSTREAM_INFORMATION info;
        s.GetFileInfo(&info);
        EXPECT_EQ(info.aspectX, c.x) << c.ratio;
        EXPECT_EQ(info.aspectY, c.y) << c.ratio;
    }
}

TEST(MediaTypes, ExtensionTable)
{
    struct Case {
        std::u16string_view extension;
        int type, subtype;
    };
    // Extensions come without the dot and in either case. A subtype of -1 means the function must
    // leave the caller's value alone.
    const Case cases[] = {
        {u"M2TS", 257, -1}, {u"m2ts", 257, -1}, {u"3GP", 264, 200}, {u"3g2", 264, 201}, {u"avc", 267, 203},
        {u"MP4", 264, 200}, {u"mp2", 257, -1}, {u"asf", 258, -1}, {u"WTV", 274, -1}, {u"PPSX", 273, -1},
        {u"aif", 6, 600}, {u"au", 6, 601}, {u"dvr-ms", 262, -1}, {u"", 0, -1}, {u"txt", 0, -1},
    };
    for (const Case& c : cases) {
        // Reset on each pass, or a subtype from the previous row could hide a missing write.
        int subtype = -1;
        EXPECT_EQ(MediaTypeFromExtension(c.extension, &subtype), c.type);
        EXPECT_EQ(subtype, c.subtype);
    }
    // Callers that don't need the subtype may pass null.
    EXPECT_EQ(MediaTypeFromExtension(u"mov", nullptr), 259);
}

TEST(CodecNames, Tables)
{
    EXPECT_EQ(WaveFormatTagName(0), u"PCM");
    EXPECT_EQ(WaveFormatTagName(8199), u"AAC");
    EXPECT_EQ(WaveFormatTagName(26481), u"Vorbis");
    EXPECT_EQ(WaveFormatTagName(0x1234), u"");
    // The high byte is the first character: 0x64 'd', 0x69 'i', 0x76 'v', 0x78 'x'.
    EXPECT_EQ(FourccText(0x64697678), u"divx");
    EXPECT_EQ(FourccText(0x6D730055), u"ms");  // stops at the zero byte
    // Bytes are read as Windows-1252, where 0x80 is the euro sign; Latin-1 would give U+0080.
    EXPECT_EQ(FourccText(0x80A9C9FF), u"\u20AC\u00A9\u00C9\u00FF");
    EXPECT_EQ(Mpeg4VisualProfileName(0x08), u"MPEG-4 Simple @ L0");
    EXPECT_EQ(Mpeg4VisualProfileName(0x51), u"MPEG-4  Scalable Texture @ L1");
    EXPECT_EQ(Mpeg4VisualProfileName(0xE8), u"MPEG-4 Core Studio @ L4");
    EXPECT_EQ(Mpeg4VisualProfileName(0xF7), u"MPEG-4 Adv Simple@L3b");
    EXPECT_EQ(Mpeg4VisualProfileName(0xFD), u"MPEG-4 FGS @ L5");
    EXPECT_EQ(Mpeg4VisualProfileName(0xF6), u"");
    // The top five bits of the first byte are the audio object type: 0x2B gives 5, 0xD8 gives 27
    // and 0x50 gives 10, which has no name here.
    const std::uint8_t he[] = {0x2B, 0x92}, er[] = {0xD8, 0x00}, unknown[] = {0x50, 0x00};
    EXPECT_EQ(Mpeg4AudioCodecName(0x40, he, 2), u"MPEG-4 AAC HE");
    EXPECT_EQ(Mpeg4AudioCodecName(0x40, er, 2), u"MPEG-4 ER Parametric");
    EXPECT_EQ(Mpeg4AudioCodecName(0x40, unknown, 2), u"MPEG-4 Unknown Profile");
    // One byte is too short for a configuration, even though it already holds the object type.
    EXPECT_EQ(Mpeg4AudioCodecName(0x40, he, 1), u"MPEG-4 (no GAConfig)");
    // Types other than 0x40 are named here without a configuration, so null with length 0 is fine.
    EXPECT_EQ(Mpeg4AudioCodecName(0x6B, nullptr, 0), u"MPEG-1 Audio (11172-3)");
    EXPECT_EQ(Mpeg4AudioCodecName(0x20, nullptr, 0), u"");
}

// Matroska files, built by hand: a header, a segment with a seek head, and the track entries.
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// An element with a one-byte size (below 127 bytes) or an eight-byte size.
Bytes Element(std::initializer_list<std::uint8_t> id, const Bytes& payload, bool longSize = false)
{
    Bytes b;
    for (std::uint8_t byte : id) b.u8(byte);
    if (longSize) b.u8(0x01).zeros(5).be16(payload.size());
    else b.u8(0x80 | payload.size());
    return b.add(payload);
}

Bytes CodecId(std::string_view id) { return Element({0x86}, Bytes().text(id)); }
Bytes TrackType(int type) { return Bytes({0x83, 0x81}).u8(type); }

Bytes Track(int number, const Bytes& rest, const Bytes& uid = {})
{
    return Element({0xAE}, Bytes({0xD7, 0x81}).u8(number).add(Element({0x73, 0xC5}, uid.size() == 0 ? Bytes().be32(number) : uid)).add(rest));
}

// A file whose EBML header is padded by `headerPadding` bytes and whose segment size takes 8 bytes.
Bytes Matroska(const Bytes& tracks, std::size_t headerPadding = 0)
{
    const Bytes header = Element({0x1A, 0x45, 0xDF, 0xA3},
                                 Element({0x42, 0x82}, Bytes().text("matroska")).add(Element({0xEC}, Bytes().zeros(headerPadding))));
    const Bytes info = Element({0x15, 0x49, 0xA9, 0x66}, Element({0x2A, 0xD7, 0xB1}, Bytes().be24(1'000'000)));
    const auto seekHead = [&](std::size_t tracksAt) {
        return Element({0x11, 0x4D, 0x9B, 0x74},
                       Element({0x4D, 0xBB}, Element({0x53, 0xAB}, Bytes({0x16, 0x54, 0xAE, 0x6B}))
                                                 .add(Element({0x53, 0xAC}, Bytes().be16(tracksAt)))));
    };
    const std::size_t tracksAt = seekHead(0).size() + info.size();
    const Bytes segment = seekHead(tracksAt).add(info).add(Element({0x16, 0x54, 0xAE, 0x6B}, tracks));
    return Bytes().add(header).add(Element({0x18, 0x53, 0x80, 0x67}, segment, true));
}

}  // namespace

TEST(MatroskaParser, CodecNamesByTrackType)
{
    const Bytes file = Matroska(Bytes()
                                    .add(Track(1, CodecId("V_MPEG4/ISO/AVC").add(TrackType(1))))
                                    .add(Track(2, CodecId("A_AAC").add(TrackType(2))))
                                    .add(Track(3, CodecId("A_AC3").add(TrackType(2)))));
    const auto p = Recognise(file, mediatype::Matroska);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Matroska);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"H264");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"AC3");  // the later of two audio tracks
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_VIDEO), 1);
    EXPECT_EQ(Int(*p, MFI_PROP_HAS_AUDIO), 1);
}

TEST(MatroskaParser, WindowsCodecModesNameTheirCodecs)
{
    const Bytes bitmap = Bytes().le32(40).le32(320).le32(240).le16(1).le16(12).text("XVID").zeros(20);
    const Bytes wave = Bytes().le16(0x55).le16(2).le32(44100).le32(16000).le16(1).le16(0).le16(0);
    const Bytes file = Matroska(Bytes()
                                    .add(Track(1, CodecId("V_MS/VFW/FOURCC").add(Element({0x63, 0xA2}, bitmap)).add(TrackType(1))))
                                    .add(Track(2, CodecId("A_MS/ACM").add(Element({0x63, 0xA2}, wave)).add(TrackType(2)))));
    const auto p = Recognise(file, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"XviD");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"MPEG-1 Layer-3");
}

TEST(MatroskaParser, TracksAreFoundBehindLongerHeaders)
{
    // The seek position counts from the segment's payload, wherever the headers before it end.
    for (const std::size_t padding : {0, 1, 40, 100}) {
        const auto p = Recognise(Matroska(Track(1, CodecId("V_THEORA").add(TrackType(1))), padding), mediatype::Matroska);
        ASSERT_TRUE(p) << padding;
        EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"Theora") << padding;
    }
}

TEST(MatroskaParser, SignatureWithoutSeekHeadHasNoCodecs)
{
    const auto p = Recognise(Bytes({0x1A, 0x45, 0xDF, 0xA3}).u8(0x80).zeros(600), mediatype::Matroska);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Matroska);
    EXPECT_FALSE(p->Find(MFI_PROP_VIDEO_CODEC));
    EXPECT_FALSE(p->Find(MFI_PROP_AUDIO_CODEC));
    EXPECT_FALSE(Recognise(Bytes({0x1A, 0x45, 0xDF, 0xA4}).zeros(600), mediatype::Matroska));
}

TEST(MatroskaParser, IdBytesInsideChecksumsAndTrackIdsAreNotElements)
{
    // Writers put a CRC-32 element first in Tracks, and track ids are random: either may hold the
    // byte of a track entry, a codec id or a track type.
    const Bytes crc = Element({0xBF}, Bytes({0xAE, 0x86, 0x83, 0x81}));
    const Bytes uid = Bytes({0x86, 0x83, 0x81, 0x02, 0xAE, 0x63, 0xA2, 0x01});
    const Bytes file = Matroska(Bytes(crc)
                                    .add(Track(1, CodecId("V_MPEG4/ISO/ASP").add(TrackType(1)), uid))
                                    .add(Track(2, CodecId("A_MPEG/L3").add(TrackType(2)), uid)));
    const auto p = Recognise(file, mediatype::Matroska);
    ASSERT_TRUE(p);
    EXPECT_EQ(Text(*p, MFI_PROP_VIDEO_CODEC), u"MPEG-4");
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"MPEG Layer-3");
}

#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo, no padding: 417-byte frames.
constexpr std::uint32_t kHeader = 0xFFFB9000;
constexpr std::size_t kFrameBytes = 417;

Bytes Frames(int count, const Bytes& firstFrameBody = {})
{
    Bytes b;
    for (int i = 0; i < count; ++i) {
        const Bytes body = i == 0 ? firstFrameBody : Bytes();
        b.be32(kHeader).add(body).zeros(kFrameBytes - 4 - body.size());
    }
    return b;
}

Bytes SyncSafe(std::uint32_t v) { return Bytes().u8((v >> 21) & 0x7F).u8((v >> 14) & 0x7F).u8((v >> 7) & 0x7F).u8(v & 0x7F); }

// An ID3v2 tag of the given major version with text frames (id, encoding byte and text bytes).
Bytes Id3v2(int version, std::initializer_list<std::pair<std::string_view, Bytes>> frames)
{
    Bytes body;
    for (const auto& [id, content] : frames) {
        body.text(id);
        if (version >= 4) body.add(SyncSafe(content.size()));
        else body.be32(content.size());
        body.be16(0).add(content);
    }
    return Bytes().text("ID3").u8(version).u8(0).u8(0).add(SyncSafe(body.size())).add(body);
}

Bytes Text8(std::string_view s) { return Bytes().u8(0).text(s); }

Bytes Id3v1(std::string_view title, std::string_view artist, int genre)
{
    Bytes t = Bytes().text("TAG").text(title).zeros(30 - title.size()).text(artist).zeros(30 - artist.size());
    return t.zeros(128 - 1 - t.size()).u8(genre);
}

}  // namespace

TEST(Mp3Parser, ConstantBitRateDurationFromTheFileSize)
{
    const Bytes frames = Frames(40);
    TestStream file(4'000'000);
    file.put(0, frames.data);
    const auto p = Recognise(file, mediatype::MpegAudio);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 250'000);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"MPEG-1 layer 3");
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), mediatype::MpegLayer3Subtype);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 128'000);
    const win::WAVEFORMATEX w = Wave(*p);
    EXPECT_EQ(w.nChannels, 2);
    EXPECT_EQ(w.nSamplesPerSec, 44100u);
}

TEST(Mp3Parser, ConstantBitRateCountsOnlyTheAudioBytes)
{
    // A large cover picture in the ID3v2 tag and an ID3v1 tag at the end: 4,000,000 bytes of frames.
    const Bytes tag = Id3v2(3, {{"APIC", Bytes().u8(0).fill(300'000, 0x55)}});
    const Bytes last = Id3v1("Title", "Artist", 17);
    TestStream file(tag.size() + 4'000'000 + last.size());
    file.put(0, Bytes().add(tag).add(Frames(40)).data);
    file.put(tag.size() + 4'000'000, last.data);
    const auto p = Recognise(file, mediatype::MpegAudio);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 250'000);
    // The "Info" header of a constant bit rate is read as "Xing" is: 1,000 frames of 417 bytes.
    const Bytes info = Bytes().zeros(32).text("Info").be32(3).be32(1000).be32(417'000);
    const auto i = Recognise(Bytes().add(tag).add(Frames(40, info)), mediatype::MpegAudio);
    ASSERT_TRUE(i);
    EXPECT_EQ(Int(*i, MFI_PROP_DURATION), 1000 * 1152 * 1000 / 44100);
}

TEST(Mp3Parser, FrameHeadersMustFollowOneAnother)
{
    // Equal header-like bytes that do not stand one frame apart, as pictures and video hold them, are
    // no audio; neither is a pair of frames that the next bytes do not continue.
    Bytes lookalikes;
    for (int i = 0; i < 2000; ++i) lookalikes.be32(kHeader).zeros(100);
    EXPECT_FALSE(Recognise(lookalikes, mediatype::MpegAudio));
    EXPECT_FALSE(Recognise(Bytes().add(Frames(2)).fill(20'000, 0x11), mediatype::MpegAudio));
    // Frames that begin after other bytes are found, and followed from where they begin.
    const auto p = Recognise(Bytes().fill(1001, 0x11).add(Frames(40)), mediatype::MpegAudio);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 128'000);
}

TEST(Mp3Parser, EncoderHeadersGiveTheAverageBitRate)
{
    // Both stand after the 32 bytes of side information. Xing: flags, frames, bytes.
    const Bytes xing = Bytes().zeros(32).text("Xing").be32(3).be32(1000).be32(400'000);
    const auto x = Recognise(Frames(40, xing), mediatype::MpegAudio);
    ASSERT_TRUE(x);
    EXPECT_EQ(Int(*x, MFI_PROP_AUDIO_BITRATE), 122'500);
    EXPECT_EQ(Int(*x, MFI_PROP_DURATION), 400'000ll * 8000 / 122'500);
    // VBRI: version, delay, quality, bytes, frames; 1,000 frames of 1,152 samples at 44.1 kHz.
    const Bytes vbri = Bytes().zeros(32).text("VBRI").be16(1).be16(0).be16(75).be32(400'000).be32(1000);
    const Bytes file = Frames(40, vbri);
    const auto v = Recognise(file, mediatype::MpegAudio);
    ASSERT_TRUE(v);
    const double seconds = 1152.0 * 1000 / 44100;
    EXPECT_EQ(Int(*v, MFI_PROP_DURATION), std::int64_t(seconds * 1000));
    EXPECT_NEAR(double(Int(*v, MFI_PROP_AUDIO_BITRATE)), file.size() * 8 / seconds, 1.0);
}

TEST(Mp3Parser, TagsFromBothVersions)
{
    struct Case {
        Bytes id3v2, id3v1;
        std::u16string title, artist, genre;
    };
    const Bytes utf16le = Bytes().u8(1).u8(0xFF).u8(0xFE).le16(u'\u00C9').le16('t').le16(0);
    const Bytes utf16be = Bytes().u8(1).u8(0xFE).u8(0xFF).be16(u'\u00C9').be16('t');
    const Bytes longArtist = Bytes().u8(0).fill(200, 'a');
    const Case cases[] = {
        {Id3v2(3, {{"TIT2", Text8("Two")}, {"TCON", Text8("(17)")}}), {}, u"Two", u"<none>", u"Rock"},
        {Id3v2(3, {{"TCON", Text8("(17)Rock and more")}}), {}, u"<none>", u"<none>", u"Rock"},
        {Id3v2(3, {{"TCON", Text8("()")}}), {}, u"<none>", u"<none>", u"Blues"},
        {Id3v2(3, {{"TCON", Text8("Chiptune")}}), {}, u"<none>", u"<none>", u"Chiptune"},
        // Byte-order marks in either order, big-endian UTF-16 and UTF-8.
        {Id3v2(3, {{"TIT2", utf16le}, {"TPE1", utf16be}}), {}, u"\u00C9t", u"\u00C9t", u"<none>"},
        {Id3v2(4, {{"TIT2", Bytes().u8(2).be16(u'\u00C9').be16('t')}, {"TPE1", Bytes().u8(3).text("Gr\xC3\xBC\xC3\x9F" "e")}}), {},
         u"\u00C9t", u"Gr\u00FC\u00DFe", u"<none>"},
        // Version 4 frame sizes are 7-bit groups: the frame after a long one is still found.
        {Id3v2(4, {{"TPE1", longArtist}, {"TIT2", Text8("After")}}), {}, u"After", std::u16string(200, u'a'), u"<none>"},
        // ID3v1 replaces ID3v2 values, except with fields it leaves empty.
        {Id3v2(3, {{"TIT2", Text8("Two")}, {"TPE1", Text8("Artist2")}}), Id3v1("One   ", "", 8), u"One", u"Artist2", u"Jazz"},
    };
    for (const Case& c : cases) {
        const Bytes file = Bytes().add(c.id3v2).add(Frames(40)).add(c.id3v1);
        const auto p = Recognise(file, mediatype::MpegAudio);
        ASSERT_TRUE(p);
        EXPECT_EQ(Text(*p, MFI_PROP_TITLE), c.title);
        EXPECT_EQ(Text(*p, MFI_PROP_AUTHOR), c.artist);
        EXPECT_EQ(Text(*p, MFI_PROP_GENRE), c.genre);
    }
}

TEST(Mp3Parser, TagLongerThanTheFileIsNotRecognisedButItsId3v1IsRead)
{
    Bytes file = Bytes().text("ID3").u8(3).u8(0).u8(0).add(SyncSafe(10'000'000)).add(Frames(40)).add(Id3v1("Kept", "", 255));
    TestStream stream(file.data);
    const ParseResult r = ParseWith("mp3", stream, mediatype::MpegAudio);
    EXPECT_EQ(r.result, win::E_FAIL);
    EXPECT_EQ(Text(*r.parser, MFI_PROP_TITLE), u"Kept");
    EXPECT_FALSE(r.parser->Find(MFI_PROP_GENRE));
}

TEST(Mp3Parser, ProgramsAreNeverRecognised)
{
    // A program whose data happens to hold frames: a Windows PE and an ELF file.
    Bytes pe = Bytes().text("MZ").zeros(58).le32(64).text("PE").zeros(2).add(Frames(40));
    Bytes elf = Bytes().u8(0x7F).text("ELF").zeros(60).add(Frames(40));
    for (const Bytes* program : {&pe, &elf}) {
        TestStream stream(program->data);
        EXPECT_EQ(ParseWith("mp3", stream, mediatype::MpegAudio).result, win::E_FAIL);
    }
    EXPECT_TRUE(Recognise(Bytes().text("MZ").zeros(58).le32(64).text("NE").zeros(2).add(Frames(40)), mediatype::MpegAudio));
}

TEST(Mp3Parser, RandomBytesAreNotAudio)
{
    Bytes noise;
    std::uint32_t x = 12345;
    for (int i = 0; i < 200'000; ++i) noise.u8((x = x * 1103515245 + 12345) >> 24);
    EXPECT_FALSE(Recognise(noise, mediatype::MpegAudio));
}

// FLAC, AIFF/AIFC and AU headers, built by hand.
#include "mediainfo/media_types.h"
#include "tests/mediainfo/parse_helpers.h"

using namespace mediatest;

namespace {

// "fLaC" and a STREAMINFO block: 44.1 kHz, `channels`, `bits`, `samples` (36 bits).
Bytes FlacHead(unsigned channels, unsigned bits, std::uint64_t samples)
{
    // 0x80 is block type 0 with the flag for the last metadata block. The 34 bytes are 10 of block
    // and frame sizes, 8 packed below and 16 of checksum.
    Bytes b = Bytes().text("fLaC").u8(0x80).be24(34).be16(4096).be16(4096).be24(0).be24(0);
    // From the top: 20 bits of rate, 3 of channels less one, 5 of bits less one, 36 of samples. A
    // sample count of 2^36 or more would spill into the bit depth.
    const std::uint64_t packed = (std::uint64_t(44100) << 44) | (std::uint64_t(channels - 1) << 41) |
                                 (std::uint64_t(bits - 1) << 36) | samples;
    // The first 16 zeros complete the STREAMINFO block; the other 22 lie behind it.
    return b.be64(packed).zeros(16 + 22);
}

// The 80-bit extended float of a whole sample rate.
Bytes Extended(std::uint32_t rate)
{
    // Shifts the rate until its top bit is set, lowering the exponent by one each time. 44100
    // needs 16 shifts, which gives exponent 15 and mantissa 0xAC440000. `rate` must not be zero,
    // or the loop has no end.
    int exponent = 31;
    while (!(rate & 0x80000000u)) rate <<= 1, --exponent;
    // The exponent is biased by 16383. Unlike a double, this format stores the leading one bit, so
    // the mantissa is written whole.
    return Bytes().be16(16383 + exponent).be32(rate).be32(0);
}

// A chunk of an IFF file: big-endian size, padded to even.
Bytes IffChunk(std::string_view id, const Bytes& payload)
{
    Bytes b = Bytes().text(id).be32(payload.size()).add(payload);
    // The pad byte is not counted in the size field: "Title" is stored with size 5 but takes 6
    // bytes, and a walk that forgets this reads the next chunk one byte early.
    return payload.size() & 1 ? b.u8(0) : b;
}

// The form type is "AIFF" even for the AIFC cases, so a compression type can be recognised only by
// the extra bytes in the common chunk. `before` goes ahead of that chunk to make the parser walk.
Bytes Aiff(const Bytes& common, const Bytes& before = {})
{
    const Bytes body = Bytes().text("AIFF").add(before).add(IffChunk("COMM", common));
    return Bytes().text("FORM").be32(body.size()).add(body);
}

Bytes Au(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, std::uint32_t dataOffset = 24)
{
    // The data size 0xFFFFFFFF means unknown in AU files, so the length has to come from the
    // file's size less `dataOffset`. The six fields take 24 bytes, the default offset.
    return Bytes().text(".snd").be32(dataOffset).be32(0xFFFFFFFF).be32(encoding).be32(rate).be32(channels);
}

}  // namespace

TEST(FlacParser, StreamInfoGivesFormatAndDuration)
{
    // 4,410,000 samples at 44,100 a second are 100 seconds.
    TestStream file(FlacHead(2, 16, 4'410'000).data);
    const auto p = Recognise(file, mediatype::Flac);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::Flac);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 100'000);
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_DURATION), 100'000);
    EXPECT_EQ(Wave(*p).nChannels, 2);
    EXPECT_EQ(Wave(*p).wBitsPerSample, 16);
    EXPECT_EQ(Wave(*p).nSamplesPerSec, 44100u);
}

TEST(FlacParser, MarkerIsSearchedInBlocksAndOnlyOnItsOwnExtension)
{
    // Behind 1500 bytes of a leading tag the marker is found in the second block.
    TestStream late(Bytes().fill(1500, 'x').add(FlacHead(1, 24, 441'000)).data);
    const auto p = Recognise(late, mediatype::Flac);
    ASSERT_TRUE(p);
    EXPECT_EQ(Wave(*p).wBitsPerSample, 24);
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 10'000);
    // Beyond the first 128 KiB it is not looked for; and the chain never tries FLAC.
    TestStream tooLate(Bytes().fill(131'072, 'x').add(FlacHead(1, 16, 441'000)).data);
    EXPECT_FALSE(Recognise(tooLate, mediatype::Flac));
    // This is the same content as in the first test, so only the missing type hint makes it fail.
    TestStream unknown(FlacHead(2, 16, 4'410'000).data);
    EXPECT_FALSE(Recognise(unknown, 0));
}

TEST(AudioFileParser, AiffAndAifcCommonChunks)
{
    // `duration` is in milliseconds, and -12345 stands where no duration is expected. `before`
    // comes last with a default so that most cases can leave it out.
    struct Case {
        const char* what;
        Bytes common;
        const char16_t* codec;
        int bits;
        std::int64_t duration;
        Bytes before = {};
    };
    const Bytes stereo = Bytes().be16(2).be32(441'000).be16(16).add(Extended(44100));
    // Twelve bits are reported as 16, the whole bytes a sample occupies. The "ima4" case gives
    // 44,100 frames x 64 samples / 22,050 = 128 seconds. Its name is a length byte and text; with
    // an empty name the four-character type is reported instead. In the negative rate, 0xC0 sets
    // the sign bit.
    const Case cases[] = {
        {"AIFF", Bytes().be16(2).be32(441'000).be16(16).add(Extended(44100)), u"PCM(16 bits)", 16, 10'000},
        {"12-bit AIFF", Bytes().be16(1).be32(441'000).be16(12).add(Extended(44100)), u"PCM(16 bits)", 16, 10'000},
        {"AIFC by type", Bytes().be16(1).be32(22'050).be16(16).add(Extended(22050)).text("sowt"), u"sowt", 16, 1000},
        {"AIFC by name", Bytes().be16(1).be32(44'100).be16(16).add(Extended(22050)).text("ima4").u8(7).text("IMA 4:1"),
         u"IMA 4:1", 16, 128'000},  // frames of 64 samples
        {"negative rate", Bytes().be16(1).be32(44'100).be16(16).u8(0xC0).zeros(9), u"PCM(16 bits)", 16, -12345},
        {"AIFC with an empty name", Bytes().be16(1).be32(22'050).be16(8).add(Extended(22050)).text("alaw").u8(0).u8(0),
         u"alaw", 8, 1000},
        // Chunks before the common one: a name of odd length, and comments (which are no format).
        {"after an odd chunk", stereo, u"PCM(16 bits)", 16, 10'000, IffChunk("NAME", Bytes().text("Title"))},
        {"after comments", stereo, u"PCM(16 bits)", 16, 10'000,
         IffChunk("COMT", Bytes().be16(1).be32(0).be16(0).be16(3).text("abc"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto p = Recognise(Aiff(c.common, c.before), mediatype::AiffAu);
        ASSERT_TRUE(p);
        EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), mediatype::AiffSubtype);
        EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), c.codec);
        EXPECT_EQ(Wave(*p).wBitsPerSample, c.bits);
        EXPECT_EQ(Int(*p, MFI_PROP_DURATION), c.duration);
    }
    // No common chunk exists here: the filler reads as a chunk whose size runs far past the file,
    // so nothing is recognised.
    EXPECT_FALSE(Recognise(Bytes().text("FORM").be32(100).text("AIFF").fill(200, 'x'), mediatype::AiffAu));
}

TEST(AudioFileParser, AuHeadersInBothByteOrders)
{
    // 16,000 bytes at 8000 samples of two bytes are one second.
    TestStream pcm(Au(3, 8000, 1).zeros(16'000).data);
    const auto p = Recognise(pcm, mediatype::AiffAu);
    ASSERT_TRUE(p);
    EXPECT_EQ(Int(*p, MFI_PROP_MEDIA_TYPE), mediatype::AiffAu);
    EXPECT_EQ(Int(*p, MFI_PROP_SUBTYPE), mediatype::AuSubtype);
    EXPECT_EQ(Text(*p, MFI_PROP_AUDIO_CODEC), u"16-bit linear PCM");
    EXPECT_EQ(Int(*p, MFI_PROP_DURATION), 1000);
    // The bit rate is taken from the whole file, the 24 header bytes included, over its one
    // second.
    EXPECT_EQ(Int(*p, MFI_PROP_AUDIO_BITRATE), 16'024 * 8);

    // The reversed magic means that each header field is little-endian. Two channels of one byte
    // at 8000 a second turn 32,000 bytes into two seconds, although the header's data size is
    // zero.
    const auto little = Recognise(Bytes().text("dns.").le32(24).le32(0).le32(27).le32(8000).le32(2).zeros(32'000), 0);
    ASSERT_TRUE(little);
    EXPECT_EQ(Text(*little, MFI_PROP_AUDIO_CODEC), u"8-bit ISDN A-law");
    EXPECT_EQ(Wave(*little).nChannels, 2);
    EXPECT_EQ(Int(*little, MFI_PROP_DURATION), 2000);

    const auto adpcm = Recognise(Au(23, 8000, 1).zeros(4000), mediatype::AiffAu);
    ASSERT_TRUE(adpcm);
    EXPECT_EQ(Text(*adpcm, MFI_PROP_AUDIO_CODEC), u"G721 32kbs ADPCM");
    // For this compressed encoding the parser gives the codec but leaves the duration unset.
    EXPECT_FALSE(adpcm->Find(MFI_PROP_DURATION));

    // A data offset past the end of the file leaves no audio rather than a wrapped-around duration.
    const auto beyond = Recognise(Au(3, 8000, 1, 0xFFFFFF00).zeros(100), mediatype::AiffAu);
    ASSERT_TRUE(beyond);
    EXPECT_EQ(Int(*beyond, MFI_PROP_DURATION), 0);
}

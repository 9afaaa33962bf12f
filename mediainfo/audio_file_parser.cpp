// Plain audio files with a header of their own: AIFF and AIFC ("FORM") and Sun/NeXT AU (".snd", in
// either byte order). Each gives the sample format, a codec name and a duration in whole seconds.
#include "mediainfo/byte_order.h"
#include "mediainfo/code_page.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// A row of the AU encoding table. `bytesPerSample` is 0 where samples have no fixed whole-byte
// size; ReadAu then reports 0 bits and leaves the duration unset.
struct AuEncoding {
    std::uint32_t code;
    const char16_t* name;
    std::uint32_t bytesPerSample;
};

constexpr AuEncoding kAuEncodings[] = {
    {1, u"8-bit ISDN u-law", 1},
    {2, u"8-bit linear PCM", 1},
    {3, u"16-bit linear PCM", 2},
    {4, u"24-bit linear PCM", 3},
    {5, u"32-bit linear PCM", 4},
    {6, u"32-bit float", 4},
    {7, u"64-bit double precision float", 8},
    {19, u"Weird NeXT encoding format (unsupported)", 0},
    {23, u"G721 32kbs ADPCM", 0},
    {24, u"G722 64 kbs ADPCM (unsupported)", 0},
    {25, u"G723 24kbs ADPCM", 0},
    {26, u"G723 40kbs ADPCM", 0},
    {27, u"8-bit ISDN A-law", 1},
};

constexpr int kMaxChunks = 256;  // chunks walked for the common chunk; files have a handful before it

// The whole-number sample rate of an 80-bit extended float, as far as audio files use it.
std::uint32_t ExtendedSampleRate(const std::uint8_t* p)
{
    // The first two bytes hold the sign and a 15-bit exponent, and the mantissa follows. A
    // negative rate gives 0, which makes the callers skip the duration.
    if (p[0] & 0x80) return 0;
    // Only the top 32 mantissa bits are used. For 44100 the bytes are 40 0E AC 44 00 00:
    // 0xAC440000 >> (30 - 14) is 0xAC44, or 44100. An exponent byte from 29 up takes the fixed
    // value, so the shift stays between 2 and 30.
    if (p[0] == 0x40) return p[1] < 29 ? LoadBE32(p + 2) >> (30 - p[1]) : 800'000'000;
    return p[0] > 0x40 ? 67'108'864 : 1;
}

class AudioFileParser final : public MediaFileParser {
public:
    // HAS_AUDIO starts out false, and Parse turns it on only once a header has been accepted.
    AudioFileParser()
    {
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, false);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        // SetDuration and ReadAu both work from this size, so it has to be set before either
        // header is read.
        m_fileSize = in.GetSize();
        in.SeekTo(0);
        const std::uint32_t magic = ReadBE32(in);
        int subtype;
        if (magic == Fourcc(".snd") || magic == Fourcc("dns.")) {
            // "dns." is ".snd" with its bytes reversed, the mark of a little-endian header. The
            // stream now stands just after the magic, where ReadAu expects it.
            ReadAu(in, magic == Fourcc(".snd"));
            subtype = mediatype::AuSubtype;
        } else if (magic == Fourcc("FORM")) {
            if (!ReadAiff(in)) return win::E_FAIL;
            subtype = mediatype::AiffSubtype;
        } else {
            return win::E_FAIL;
        }
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::AiffAu);
        SetLong(MFI_PROP_SUBTYPE, subtype);
        SetFlag(MFI_PROP_HAS_AUDIO, true);
        return win::S_OK;
    }

private:
    void ReadAu(MfiReader& in, bool bigEndian)
    {
        std::uint8_t h[20] = {};
        ReadBytes(in, h, sizeof h);
        // Word 0 is the field at file offset 4. Word 1, the stated data size, is passed over: the
        // duration comes from the file size instead.
        const auto word = [&](int i) { return bigEndian ? LoadBE32(h + 4 * i) : LoadLE32(h + 4 * i); };
        const std::uint32_t dataOffset = word(0), encoding = word(2), rate = word(3), channels = word(4);
        // An encoding without a row keeps this name and 0 bytes per sample, so no duration is
        // worked out for it.
        AuEncoding e{encoding, u"Unknown", 0};
        for (const AuEncoding& row : kAuEncodings)
            if (row.code == encoding) e = row;
        win::WAVEFORMATEX wave;
        wave.nChannels = win::WORD(channels);
        wave.nSamplesPerSec = rate;
        wave.wBitsPerSample = win::WORD(e.bytesPerSample * 8);
        SetWaveFormat(wave);
        SetString(MFI_PROP_AUDIO_CODEC, e.name);
        // Widened before the multiplication, as a channel count near 2^32 would wrap in 32 bits.
        // 16-bit stereo has 4 bytes a frame, so 1,764,000 data bytes at 44100 Hz make 441,000
        // frames, or 10 seconds.
        const std::uint64_t frameBytes = std::uint64_t(e.bytesPerSample) * channels;
        if (frameBytes && rate) {
            // A data offset past the end of the file leaves no audio, not a wrapped-around size.
            const std::uint64_t data = m_fileSize > dataOffset ? m_fileSize - dataOffset : 0;
            SetDuration(data / frameBytes / rate);
        }
    }

    bool ReadAiff(MfiReader& in)
    {
        const auto chunk = FindCommonChunk(in);
        if (!chunk) return false;
        // The chunk's offset is that of its id; four bytes on stands its size.
        in.SeekTo(*chunk + 4);
        const std::uint32_t size = ReadBE32(in);
        // Too short for the 18 bytes of fixed fields. The file still counts as AIFF, but gets no
        // wave format, codec or duration.
        if (size <= 17) return true;
        std::uint8_t c[18] = {};
        ReadBytes(in, c, sizeof c);
        const std::uint16_t channels = LoadBE16(c);
        std::uint64_t frames = LoadBE32(c + 2);
        const std::uint16_t sampleSize = LoadBE16(c + 6);
        const std::uint32_t rate = ExtendedSampleRate(c + 8);
        // Rounds up to whole bytes, as samples are stored: 12 bits become 16, and 20 become 24.
        const int bits = (sampleSize + 7) / 8 * 8;
        win::WAVEFORMATEX wave;
        wave.nChannels = channels;
        wave.nSamplesPerSec = rate;
        wave.wBitsPerSample = win::WORD(bits);
        SetWaveFormat(wave);
        // Exactly 18 bytes is the plain form without a compression field, hence PCM. Sizes 19 to
        // 21 cannot hold the four-byte code and set no codec name.
        if (size == 18) {
            char text[24];
            std::snprintf(text, sizeof text, "PCM(%d bits)", bits);
            SetString(MFI_PROP_AUDIO_CODEC, WidenSystemCodePage(text, std::strlen(text)));
        } else if (size > 21) {
            const std::uint32_t compression = ReadBE32(in);
            // Zero frames keep SetDuration from being called for these codecs. For the next two,
            // the count is of packets: 6,891 ima4 packets of 64 samples are 441,024 samples, 10
            // seconds at 44100 Hz.
            if (compression == Fourcc("MAC3") || compression == Fourcc("MAC6") || compression == Fourcc("QDM2")) frames = 0;
            else if (compression == Fourcc("Qclp")) frames *= 160;
            else if (compression == Fourcc("ima4")) frames *= 64;
            if (size == 22) {
                SetString(MFI_PROP_AUDIO_CODEC, FourccText(compression));
            } else if (size > 23) {
                // The compression's name; an empty one leaves its code to name it.
                std::uint8_t name[100] = {};
                // A length byte comes before the text. The cap of 99 keeps the read inside the
                // 100-byte array.
                const std::uint8_t length = std::min<std::uint8_t>(ReadByte(in), 99);
                ReadBytes(in, name, length);
                SetString(MFI_PROP_AUDIO_CODEC, length ? WidenSystemCodePage(name, length) : FourccText(compression));
            }
        }
        if (rate && frames) SetDuration(frames / rate);
        return true;
    }

    // The offset of the common chunk, walking the form's chunks (padded to even) from the first.
    static std::optional<std::uint64_t> FindCommonChunk(MfiReader& in)
    {
        const std::uint64_t end = in.End();
        // The first chunk follows "FORM", the form's size and its type, four bytes each.
        std::uint64_t pos = 12;
        for (int chunk = 0; chunk < kMaxChunks && pos + 8 <= end; ++chunk) {
            if (!in.SeekTo(pos)) return std::nullopt;
            const std::uint32_t id = ReadBE32(in);
            const std::uint64_t size = ReadBE32(in);
            if (id == Fourcc("COMM")) return pos;
            // The size is held in 64 bits, so adding a huge one cannot wrap `pos` back into the
            // file. A 5-byte chunk at 12 puts the next at 12 + 8 + 5 + 1 = 26.
            pos += 8 + size + (size & 1);
        }
        return std::nullopt;
    }

    void SetDuration(std::uint64_t seconds)
    {
        // Capping the seconds at 2^31 first keeps the product, in milliseconds, within 64 bits.
        SetLong(MFI_PROP_DURATION, ClampToInt32(std::int64_t(std::min<std::uint64_t>(seconds, 1u << 31) * 1000)));
        // An average over the whole file, header included. Under one second there is nothing to
        // divide by, so no bit rate is set.
        if (seconds) SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(std::int64_t(m_fileSize * 8 / seconds)));
    }

    std::uint64_t m_fileSize = 0;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeAudioFileParser(int, int) { return std::make_unique<AudioFileParser>(); }

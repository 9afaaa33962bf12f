// RealMedia files (".RMF" chunk files) and stand-alone RealAudio files (".ra" 0xFD): duration from the
// properties chunk, title and author from the content chunk, stream formats from the media properties
// chunks. Multi-rate streams are recognised but not read.
#include "mediainfo/byte_order.h"
#include "mediainfo/code_page.h"
#include "mediainfo/codec_names.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/parser_factory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kRealAudioMarker = 0x2E7261FD;  // ".ra" 0xFD

struct TagOfFourcc {
    std::uint32_t fourcc;
    std::uint16_t tag;
};

constexpr TagOfFourcc kRealAudioTags[] = {
    {Fourcc("14_4"), 8194}, {Fourcc("28_8"), 8195}, {Fourcc("ATRC"), 624},  {Fourcc("COOK"), 8196},
    {Fourcc("DNET"), 8197}, {Fourcc("RAAC"), 8198}, {Fourcc("RACP"), 8199}, {Fourcc("SIPR"), 304},
};

// Upper-cases the code byte by byte before the lookup, so "cook" (0x63 for 'c' becomes 0x43) finds
// the row "COOK" and yields 8196. A code without a row gives 0.
std::uint16_t RealAudioTag(std::uint32_t fourcc)
{
    std::uint32_t upper = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const std::uint8_t c = std::uint8_t(fourcc >> shift);
        upper = (upper << 8) | std::uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    for (const TagOfFourcc& row : kRealAudioTags)
        if (row.fourcc == upper) return row.tag;
    return 0;
}

// The chunk readers publish properties as they go and raise the four flags at the end of the
// class; Parse judges by those flags, after the walk, whether the file is accepted and which media
// type it gets.
class RealMediaParser final : public MediaFileParser {
public:
    RealMediaParser()
    {
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, false);
        SetFlag(MFI_PROP_SEEKABLE, true);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        in.SeekTo(0);
        const std::uint32_t magic = ReadBE32(in);
        if (magic != Fourcc(".RMF") && magic != kRealAudioMarker) return win::E_FAIL;
        const std::uint64_t end = in.End();
        // The size in a chunk header counts the header itself, so adding it to pos reaches the
        // next chunk. The readers below start just behind the ten header bytes, and whatever they
        // leave unread is skipped by the next seek.
        for (std::uint64_t pos = 0; pos < end;) {
            if (!in.SeekTo(pos)) break;
            const std::uint32_t id = ReadBE32(in);
            const std::uint32_t size = ReadBE32(in);
            ReadBE16(in);  // the chunk version
            if (id == kRealAudioMarker) {
                ReadRealAudioFile(in);
                break;
            }
            // A content or media properties chunk that ends early refuses the whole file, whereas
            // chunks with other ids are passed over.
            if (id == Fourcc("CONT") && !ReadContent(in)) return win::E_FAIL;
            if (id == Fourcc("MDPR") && !ReadMediaProperties(in)) return win::E_FAIL;
            if (id == Fourcc("PROP")) {
                // Five 32-bit fields make up the 20 bytes; the next field is the duration in
                // milliseconds.
                Skip(in, 20);  // maximum and average bit rates, packet sizes, packet count
                SetLong(MFI_PROP_DURATION, std::int32_t(ReadBE32(in)));
            }
            // A zero size would leave pos where it is and repeat the same chunk forever.
            if (size == 0) break;
            pos += size;
        }
        // Without a readable stream the file is accepted only if a multi-rate stream was named;
        // both "has" flags then stay false and MFI_PROP_RM_UNPARSED tells the caller why.
        if (!m_audio && !m_video) {
            if (!m_multiRateAudio && !m_multiRateVideo) return win::E_FAIL;
            SetFlag(MFI_PROP_RM_UNPARSED, true);
        }
        SetFlag(MFI_PROP_HAS_VIDEO, m_video);
        SetFlag(MFI_PROP_HAS_AUDIO, m_audio);
        if (m_audio || m_multiRateAudio) SetLong(MFI_PROP_MEDIA_TYPE, mediatype::RealAudio);
        // Set after the audio type on purpose: a file with both kinds of stream ends up as
        // RealMedia.
        if (m_video || m_multiRateVideo) SetLong(MFI_PROP_MEDIA_TYPE, mediatype::RealMedia);
        return win::S_OK;
    }

private:
    // A text after a 16-bit (or 8-bit) length; false on a short read.
    static bool ReadText(MfiReader& in, bool wideLength, std::u16string& text)
    {
        const std::uint32_t length = wideLength ? ReadBE16(in) : ReadByte(in);
        const std::vector<std::uint8_t> bytes = ReadBlock(in, length);
        text = WidenSystemCodePage(bytes.data(), bytes.size());
        // ReadBlock returns fewer bytes when the data runs out, so comparing sizes detects the
        // short read; `text` then holds what was there.
        return bytes.size() == length;
    }

    bool ReadContent(MfiReader& in)
    {
        std::u16string title, author;
        if (!ReadText(in, true, title)) return false;
        SetString(MFI_PROP_TITLE, title);
        if (!ReadText(in, true, author)) return false;
        SetString(MFI_PROP_AUTHOR, author);
        return true;
    }

    // Reads one stream's description: 30 fixed bytes, a name and a MIME type with 8-bit lengths,
    // then a block with a 32-bit length whose layout depends on the MIME type. A MIME type not
    // listed here is no error. With several streams of one kind, the later values replace the
    // earlier ones.
    bool ReadMediaProperties(MfiReader& in)
    {
        std::uint8_t fixed[30];
        if (ReadBytes(in, fixed, sizeof fixed) != sizeof fixed) return false;
        const std::uint32_t averageBitrate = LoadBE32(fixed + 6);
        const std::uint32_t duration = LoadBE32(fixed + 26);
        std::u16string streamName, mime;
        if (!ReadText(in, false, streamName) || !ReadText(in, false, mime)) return false;
        std::uint8_t lengthBytes[4];
        if (ReadBytes(in, lengthBytes, 4) != 4) return false;
        const std::uint32_t length = LoadBE32(lengthBytes);
        const std::vector<std::uint8_t> data = ReadBlock(in, length);
        if (data.size() != length) return false;

        if (mime == u"audio/x-pn-realaudio") {
            if (DescribeRealAudio(data.data(), data.size())) m_audio = true;
            SetLong(MFI_PROP_AUDIO_BITRATE, std::int32_t(averageBitrate));
            if (duration) SetLong(MFI_PROP_AUDIO_DURATION, std::int32_t(duration));
        } else if (mime == u"video/x-pn-realvideo") {
            m_video = true;
            // The zero fill lets the fixed offsets below be read even from a short block; fields
            // it lacks come out as 0.
            std::uint8_t v[48] = {};
            if (!data.empty()) std::memcpy(v, data.data(), std::min<std::size_t>(data.size(), sizeof v));
            SetString(MFI_PROP_VIDEO_CODEC, FourccText(LoadBE32(v + 8)));
            SetShort(MFI_PROP_WIDTH, LoadBE16(v + 12));
            SetShort(MFI_PROP_HEIGHT, LoadBE16(v + 14));
            const std::uint32_t rate = LoadBE32(v + 22);
            // Large values are 16.16 fixed point: 0x1E0000 / 65536 gives 30 frames per second. A
            // small value such as 15 is taken as whole frames.
            SetDouble(MFI_PROP_FRAME_RATE, rate > 0x10000 ? rate / 65536.0 : double(rate));
            SetLong(MFI_PROP_VIDEO_BITRATE, std::int32_t(averageBitrate));
        } else if (mime == u"audio/x-pn-multirate-realaudio") {
            m_multiRateAudio = true;
        } else if (mime == u"video/x-pn-multirate-realvideo") {
            m_multiRateVideo = true;
        }
        return true;
    }

    // The header of a stand-alone RealAudio file, whose marker stands at offset 0.
    void ReadRealAudioFile(MfiReader& in)
    {
        in.SeekTo(4);
        const std::uint16_t version = ReadBE16(in);
        // Leaving m_audio unset makes Parse refuse an unknown version.
        if (version > 5) return;
        std::u16string title, author;
        if (version <= 3) {
            m_audio = true;
            SetString(MFI_PROP_AUDIO_CODEC, u"Real Audio");
            ReadBE16(in);  // the header length
            win::WAVEFORMATEX wave;
            wave.nChannels = ReadBE16(in);
            wave.wBitsPerSample = win::WORD(ReadBE32(in));
            wave.nSamplesPerSec = ReadBE32(in) / 8;
            SetWaveFormat(wave);
            SetLong(MFI_PROP_DURATION, std::int32_t(ReadBE32(in)));
        } else {
            std::uint8_t head[256];
            in.SeekTo(0);
            const std::uint32_t got = ReadBytes(in, head, sizeof head);
            // Only a header of at least 101 bytes must yield a description; a shorter one is
            // accepted without codec and sample format.
            if (got >= 101 && !DescribeRealAudio(head, got)) return;
            m_audio = true;
            in.SeekTo(28);
            const std::uint32_t x = ReadBE32(in), y = ReadBE32(in);
            // x * 60 / y is in whole seconds, then turned into milliseconds: 480000 and 120000
            // give 240 s, stored as 240000. The 64-bit product cannot overflow, and a zero y
            // leaves the duration unset.
            if (y) SetLong(MFI_PROP_DURATION, ClampToInt32(std::int64_t(std::uint64_t(x) * 60 / y) * 1000));
            // From offset 36 this lands on 56, the length byte of the first of two counted texts.
            // Both are skipped, with three more bytes after the second, to reach the title.
            Skip(in, 20);
            Skip(in, ReadByte(in));
            Skip(in, ReadByte(in) + 3);
        }
        // Unlike in ReadContent, a missing title or author does not fail the file.
        if (ReadText(in, false, title)) SetString(MFI_PROP_TITLE, title);
        if (ReadText(in, false, author)) SetString(MFI_PROP_AUTHOR, author);
    }

    // The RealAudio description that starts with ".ra" somewhere in `data`: codec and sample format.
    bool DescribeRealAudio(const std::uint8_t* data, std::size_t size)
    {
        static constexpr std::uint8_t kMarker[] = {0x2E, 0x72, 0x61};
        // The marker need not open the block, so every offset below counts from where it is found.
        // If it is absent, `at` is the end and `left` is 0.
        const std::uint8_t* at = std::search(data, data + size, std::begin(kMarker), std::end(kMarker));
        const std::size_t left = std::size_t(data + size - at);
        if (at == data + size || left < 48) return false;
        const auto u16 = [&](std::size_t offset) { return LoadBE16(at + offset); };
        win::WAVEFORMATEX wave;
        std::uint32_t fourcc = 0;
        const std::uint16_t version = u16(16);
        if (version == 4) {
            if (left < 57) return false;
            wave.nSamplesPerSec = u16(48);
            wave.wBitsPerSample = u16(52);
            wave.nChannels = u16(54);
            wave.nBlockAlign = u16(42);
            // In version 4 a counted text of variable length precedes the codec code. With at[56]
            // = 4 the code's own length byte is at 61 and the code at 62 to 65, so 66 bytes are
            // needed; a length other than 4 leaves the code 0.
            const std::size_t fourccLength = 57 + std::size_t(at[56]);
            if (fourccLength + 5 <= left && at[fourccLength] == 4) fourcc = LoadBE32(at + fourccLength + 1);
        } else if (version == 5) {
            // Version 5 keeps the code at a fixed place, 66 to 69, hence the minimum of 70.
            if (left < 70) return false;
            wave.nSamplesPerSec = u16(54);
            wave.wBitsPerSample = u16(58);
            wave.nChannels = u16(60);
            wave.nBlockAlign = u16(42);
            fourcc = LoadBE32(at + 66);
        }
        // An unknown code gives tag 0, and a version other than 4 or 5 leaves the format fields at
        // their defaults; both still count as a description.
        wave.wFormatTag = RealAudioTag(fourcc);
        SetString(MFI_PROP_AUDIO_CODEC, WaveFormatTagName(wave.wFormatTag));
        SetWaveFormat(wave);
        return true;
    }

    bool m_audio = false;
    bool m_video = false;
    bool m_multiRateAudio = false;
    bool m_multiRateVideo = false;
};

}  // namespace

// The media type and subtype are ignored, since the parser decides from the data alone.
std::unique_ptr<MediaFileParser> MakeRealMediaParser(int, int) { return std::make_unique<RealMediaParser>(); }

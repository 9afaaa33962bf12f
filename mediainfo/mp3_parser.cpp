// MPEG audio files: ID3v2 and ID3v1 tags, the first audio frame (two matching frame headers), a check
// that frames continue, and the bit rate and duration from a "Xing" or "VBRI" header or the constant
// bit rate. Frame headers are short sync patterns found in any binary data, so programs are refused.
#include "mediainfo/byte_cursor.h"
#include "mediainfo/code_page.h"
#include "mediainfo/id3_tags.h"
#include "mediainfo/media_file_parser.h"
#include "mediainfo/media_types.h"
#include "mediainfo/mfi_reader.h"
#include "mediainfo/mpeg_audio.h"
#include "mediainfo/parser_factory.h"
#include "mediainfo/program_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kScanBytes = 512'000;
constexpr int kRunChecks = 32;

std::uint32_t SyncSafe(const std::uint8_t* p)
{
    return (std::uint32_t(p[0] & 0x7F) << 21) | (std::uint32_t(p[1] & 0x7F) << 14) | (std::uint32_t(p[2] & 0x7F) << 7) |
           (p[3] & 0x7F);
}

class Mp3Parser final : public MediaFileParser {
public:
    Mp3Parser()
    {
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::MpegAudio);
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, true);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        m_fileSize = in.GetSize();
        std::uint8_t head[10];
        in.SeekTo(0);
        const std::uint32_t headSize = ReadBytes(in, head, sizeof head);
        if (IsProgramFile(in, head, headSize)) return win::E_FAIL;

        const bool tagsComplete = ReadId3v2Tags(in);
        ReadId3v1Tag(in);
        if (!tagsComplete) return win::E_FAIL;

        in.SeekTo(m_audioStart);
        const std::vector<std::uint8_t> scan = ReadBlock(in, kScanBytes);
        const auto first = FindFirstFrame(scan);
        if (!first || !FramesContinue(scan, *first)) return win::E_FAIL;
        if (first->version() == 1 || first->layer() == 0) return win::E_FAIL;
        Describe(in, *first);
        return win::S_OK;
    }

private:
    // Reads the ID3v2 tags at the start; false when one claims more bytes than the file holds.
    bool ReadId3v2Tags(MfiReader& in)
    {
        bool complete = true;
        std::uint64_t pos = 0;
        std::uint8_t h[10];
        while (in.SeekTo(pos) && ReadBytes(in, h, sizeof h) == sizeof h && std::memcmp(h, "ID3", 3) == 0) {
            const std::uint32_t size = SyncSafe(h + 6);
            const std::vector<std::uint8_t> tag = ReadBlock(in, size);
            if (tag.size() < size) complete = false;
            else if (h[3] > 2) ReadId3v2Frames(tag, h[3]);
            pos += 10 + std::uint64_t(size);
        }
        m_audioStart = pos;
        return complete;
    }

    void ReadId3v2Frames(const std::vector<std::uint8_t>& tag, int majorVersion)
    {
        ByteCursor c(tag.data(), tag.size());
        while (c.Remaining() > 10) {
            const std::uint32_t id = c.BE32();
            if (id == 0) return;  // padding
            // Version 4 stores frame sizes in 7-bit groups, as it does the tag size.
            const std::uint32_t size = majorVersion >= 4 ? SyncSafe(c.Here()) : c.BE32();
            if (majorVersion >= 4) c.Skip(4);
            c.Skip(2);  // flags
            const std::size_t n = std::min<std::size_t>(size, c.Remaining());
            const std::uint8_t* data = c.Here();
            c.Skip(n);
            const int property = id == Fourcc("TIT2")   ? MFI_PROP_TITLE
                                 : id == Fourcc("TPE1") ? MFI_PROP_AUTHOR
                                 : id == Fourcc("TCON") ? MFI_PROP_GENRE
                                 : id == Fourcc("TALB") ? MFI_PROP_ALBUM
                                                        : 0;
            if (!property) continue;
            if (auto text = DecodeId3Text(data, n))
                SetString(property, property == MFI_PROP_GENRE ? ResolveId3Genre(*text) : *text);
        }
    }

    // The 128-byte tag at the end; its non-empty fields replace the ID3v2 ones.
    void ReadId3v1Tag(MfiReader& in)
    {
        std::uint8_t t[128];
        if (m_fileSize < sizeof t || !in.SeekTo(m_fileSize - sizeof t) || ReadBytes(in, t, sizeof t) != sizeof t ||
            std::memcmp(t, "TAG", 3) != 0)
            return;
        m_id3v1 = true;
        const auto field = [&](int property, std::size_t at) {
            std::u16string text = WidenSystemCodePage(t + at, 30);
            text.erase(text.find_last_not_of(u' ') + 1);
            if (!text.empty()) SetString(property, text);
        };
        field(MFI_PROP_TITLE, 3);
        field(MFI_PROP_AUTHOR, 33);
        field(MFI_PROP_ALBUM, 63);
        if (!Id3GenreName(t[127]).empty()) SetString(MFI_PROP_GENRE, Id3GenreName(t[127]));
    }

    // The first frame: a header followed, exactly one frame on, by another of the same stream. The
    // audio starts there.
    std::optional<MpegAudioHeader> FindFirstFrame(const std::vector<std::uint8_t>& scan)
    {
        for (std::size_t from = 0;;) {
            const auto h = FindMpegAudioHeader(scan.data(), scan.size(), from);
            if (!h) return std::nullopt;
            if (const auto next = MpegAudioHeaderAt(scan.data(), scan.size(), h->offset + h->frameLength());
                next && h->frameLength() > 0 && SameStream(*h, *next)) {
                m_audioStart += h->offset;
                return h;
            }
            from = h->offset + 1;
        }
    }

    // Frames follow one another from the first: each header stands where the frame before it ends,
    // up to the end of the data read or a tag after the audio.
    static bool FramesContinue(const std::vector<std::uint8_t>& scan, const MpegAudioHeader& first)
    {
        MpegAudioHeader h = first;
        for (int i = 0; i < kRunChecks; ++i) {
            const std::size_t at = h.offset + h.frameLength();
            if (at + 4 > scan.size() || IsTrailingTag(scan, at)) return true;
            const auto next = MpegAudioHeaderAt(scan.data(), scan.size(), at);
            if (!next || !SameStream(first, *next) || next->frameLength() == 0) return false;
            h = *next;
        }
        return true;
    }

    static bool SameStream(const MpegAudioHeader& a, const MpegAudioHeader& b)
    {
        return (a.word & kMpegAudioStreamBits) == (b.word & kMpegAudioStreamBits);
    }

    static bool IsTrailingTag(const std::vector<std::uint8_t>& scan, std::size_t at)
    {
        const auto startsWith = [&](std::string_view tag) {
            return scan.size() - at >= tag.size() && std::memcmp(scan.data() + at, tag.data(), tag.size()) == 0;
        };
        return startsWith("TAG") || startsWith("APETAGEX") || startsWith("LYRICSBEGIN");
    }

    // The bytes of audio frames: the file less its tags.
    std::uint64_t AudioBytes() const
    {
        const std::uint64_t end = m_fileSize - (m_id3v1 ? 128 : 0);
        return end > m_audioStart ? end - m_audioStart : 0;
    }

    void Describe(MfiReader& in, const MpegAudioHeader& h)
    {
        static constexpr int kSubtypes[] = {0, mediatype::MpegLayer3Subtype, mediatype::MpegLayer2Subtype,
                                            mediatype::MpegLayer1Subtype};
        SetString(MFI_PROP_AUDIO_CODEC, h.codecName());
        SetLong(MFI_PROP_SUBTYPE, kSubtypes[h.layer()]);
        SetLong(MFI_PROP_AUDIO_BITRATE, h.bitrateKbps() * 1000);
        win::WAVEFORMATEX wave;
        wave.nChannels = h.mono() ? 1 : 2;
        wave.nSamplesPerSec = win::DWORD(h.sampleRate());
        wave.wBitsPerSample = 16;
        SetWaveFormat(wave);

        std::uint8_t marker[4] = {};
        in.SeekTo(m_audioStart + 4 + std::uint64_t(h.sideInfoSize()));
        ReadBytes(in, marker, 4);
        // Encoders write "Xing" for a variable bit rate and "Info" for a constant one, in the same form.
        if (std::memcmp(marker, "VBRI", 4) == 0) ReadVbriHeader(in);
        else if (std::memcmp(marker, "Xing", 4) == 0 || std::memcmp(marker, "Info", 4) == 0) ReadXingHeader(in, h);
        else SetLong(MFI_PROP_DURATION, ClampToInt32(std::int64_t(AudioBytes() * 8 / std::uint64_t(h.bitrateKbps()))));
    }

    // The encoder header that stands 32 bytes after the first frame header.
    void ReadVbriHeader(MfiReader& in)
    {
        in.SeekTo(m_audioStart);
        const std::uint32_t word = ReadBE32(in);
        const int rate = MpegAudioSampleRate((word >> 19) & 3, (word >> 10) & 3);
        if (rate == 0) return;
        Skip(in, 42);
        ReadBE32(in);  // bytes
        const std::uint32_t frames = ReadBE32(in);
        const float seconds = float(rate < 32000 ? 576 : 1152) * float(frames) / float(rate);
        if (!(seconds > 0)) return;
        SetLong(MFI_PROP_AUDIO_BITRATE, TruncateToInt32(double(AudioBytes()) * 8 / seconds));
        SetLong(MFI_PROP_DURATION, TruncateToInt32(double(seconds) * 1000));
    }

    void ReadXingHeader(MfiReader& in, const MpegAudioHeader& h)
    {
        const std::uint32_t flags = ReadBE32(in);
        const std::uint32_t frames = (flags & 1) ? ReadBE32(in) : 0;
        const std::uint32_t byteCount = (flags & 2) ? ReadBE32(in) : 0;
        if (frames == 0) return;
        const std::uint64_t bytes = byteCount ? byteCount : AudioBytes();
        const int factor = h.version() == 3 && h.layer() == 3 ? 48 : h.version() != 3 && h.layer() == 1 ? 72 : 144;
        const std::int32_t bitrate = TruncateToInt32(double(bytes) / frames * h.sampleRate() / factor);
        SetLong(MFI_PROP_AUDIO_BITRATE, bitrate);
        if (bitrate > 0 && bytes != 0) SetLong(MFI_PROP_DURATION, ClampToInt32(std::int64_t(bytes * 8000 / std::uint64_t(bitrate))));
    }

    std::uint64_t m_fileSize = 0;
    std::uint64_t m_audioStart = 0;
    bool m_id3v1 = false;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeMp3Parser(int, int) { return std::make_unique<Mp3Parser>(); }

// RIFF files: "WAVE" audio and "AVI " movies. For AVI the chunk tree is walked for the main and stream
// headers and the stream formats; MPEG-4 video is looked into for its profile-and-level byte.
#include "mediainfo/ascii_case.h"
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
#include <string>
#include <vector>

namespace {

// An INFO chunk larger than this makes Walk fail, and with it the whole file.
constexpr std::uint64_t kMaxInfoText = 1'048'576;
// Counted from the start of the "movi" list's chunks, so that a long movie is not read through for
// one byte.
constexpr std::uint64_t kProfileSearchBytes = 524'288;
// Bounds the recursion between Walk and WalkList; a list nested deeper is skipped without failing
// the file.
constexpr int kMaxListDepth = 16;  // real files nest three deep
constexpr int kMaxWaveChunks = 64;  // chunks looked at for a wave's format and samples; files have a few

// AVI subtypes.
constexpr int kDefaultKind = 1, kDvType1 = 2, kDv = 3, kMotionJpeg = 4, kMpeg4 = 5, kH264 = 6, kMpeg2 = 8, kMpeg1 = 9;

// Holds the latest "strh" only. The "strf" that follows is interpreted by it, so the two must come
// in that order, stream by stream.
struct StreamHeader {  // the 56-byte AVI stream header, as far as it is used
    std::uint32_t type = 0;
    std::uint32_t handler = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::int16_t frameRight = 0;
    std::int16_t frameBottom = 0;
};

// Compares without regard to case, so "XVID" and "xvid" both give kMpeg4. The result 0 means no
// match, and the caller then keeps the subtype it has.
int VideoKindOf(std::u16string_view codec)
{
    struct Row {
        std::initializer_list<std::u16string_view> names;
        int kind;
    };
    static const Row rows[] = {
        {{u"dvsd", u"dvhd", u"dvld"}, kDv},
        {{u"DX50", u"DX40", u"divx", u"div3", u"xvid", u"mpg4", u"mp4v", u"mp42"}, kMpeg4},
        {{u"mpg1"}, kMpeg1},
        {{u"mpg2"}, kMpeg2},
        {{u"H264"}, kH264},
        {{u"MJPG"}, kMotionJpeg},
    };
    for (const Row& row : rows)
        for (std::u16string_view name : row.names)
            if (EqualsIgnoringCase(codec, name)) return row.kind;
    return 0;
}

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// The fields of a stored wave format before its extra size (16 bytes).
win::WAVEFORMATEX WaveFormatAt(const std::uint8_t* w)
{
    win::WAVEFORMATEX format;
    format.wFormatTag = LoadLE16(w);
    format.nChannels = LoadLE16(w + 2);
    format.nSamplesPerSec = LoadLE32(w + 4);
    format.nAvgBytesPerSec = LoadLE32(w + 8);
    format.nBlockAlign = LoadLE16(w + 12);
    format.wBitsPerSample = LoadLE16(w + 14);
    return format;
}

// Walk hands each header chunk to its reader, and the readers build on one another through the
// members: the main header supplies frame count and rate, the stream header may replace the rate,
// and the stream formats turn both into durations. Reading the chunks in file order is therefore
// essential.
class RiffParser final : public MediaFileParser {
public:
    RiffParser()
    {
        // AVI is assumed from the start; ParseWave replaces the media type once it has found a
        // format.
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Avi);
        SetLong(MFI_PROP_SUBTYPE, kDefaultKind);
        SetFlag(MFI_PROP_SEEKABLE, true);
        SetFlag(MFI_PROP_HAS_VIDEO, false);
        SetFlag(MFI_PROP_HAS_AUDIO, false);
    }

    win::HRESULT Parse(MfiReader& in) override
    {
        std::uint8_t head[12] = {};
        in.SeekTo(0);
        // Four bytes are enough for this test; if the form type is missing, the zeroed buffer
        // matches neither "WAVE" nor "AVI ".
        if (ReadBytes(in, head, 12) < 4 || std::memcmp(head, "RIFF", 4) != 0) return win::E_FAIL;
        m_fileSize = in.GetSize();
        std::uint64_t riffSize = LoadLE32(head + 4);
        // Limits a stored size that claims more than the file has: 5000 in a file of 1000 bytes
        // becomes 992, the 8 header bytes being outside the count. A file size of 0 leaves the
        // stored value as it is.
        if (m_fileSize) riffSize = std::min(riffSize, m_fileSize > 8 ? m_fileSize - 8 : 0);
        if (std::memcmp(head + 8, "WAVE", 4) == 0) return ParseWave(in, riffSize);
        if (std::memcmp(head + 8, "AVI ", 4) != 0) return win::E_FAIL;
        // The chunks begin at 12, behind "RIFF", the size and the form type. Only this first RIFF
        // is walked.
        if (!Walk(in, 0, 12, std::min<std::uint64_t>(8 + riffSize, in.End()), 0)) return win::E_FAIL;
        if (m_videoSeen && m_duration != 0) {
            // The average over the whole file, less the audio: 10,000,000 bytes in 80,000 ms are
            // 125,000 bytes or 1,000,000 bits per second, and audio of 128,000 leaves 872,000 for
            // the video. The result is held at 0 if the audio claims more than the total.
            const std::int64_t total = std::int64_t(m_fileSize * 1000 / std::uint64_t(m_duration)) * 8;
            SetLong(MFI_PROP_VIDEO_BITRATE, ClampToInt32(std::max<std::int64_t>(total - m_audioBitrate, 0)));
        }
        return m_videoSeen || m_audioSeen ? win::S_OK : win::E_FAIL;
    }

private:
    // The chunks of a WAVE form are walked to its format, wherever it stands (recorders put reserved
    // space and descriptions first), and to its samples, whose size gives the duration.
    win::HRESULT ParseWave(MfiReader& in, std::uint64_t riffSize)
    {
        const std::uint64_t end = std::min<std::uint64_t>(8 + riffSize, in.End());
        std::optional<win::WAVEFORMATEX> found;
        std::optional<std::uint64_t> dataBytes;
        std::uint64_t pos = 12;
        // Stops as soon as both format and samples are known, in whichever order they come.
        for (int chunk = 0; chunk < kMaxWaveChunks && pos + 8 <= end && !(found && dataBytes); ++chunk) {
            std::uint8_t header[8];
            if (!in.SeekTo(pos) || ReadBytes(in, header, 8) != 8) break;
            const std::uint32_t id = LoadBE32(header);
            const std::uint64_t size = LoadLE32(header + 4);
            if (id == Fourcc("fmt ") || id == Fourcc("fmt_")) {
                std::uint8_t f[16];
                // A format chunk shorter than 16 bytes is filled up with zeros; anything beyond
                // them, such as the extra size, is not used.
                ReadFixed(in, f, sizeof f, size);
                found = WaveFormatAt(f);
            } else if (id == Fourcc("data")) {
                // In a file of 1044 bytes with "data" at 36, a size of 0xFFFFFFFF is cut to 1044 -
                // 44 = 1000.
                dataBytes = std::min(size, end - (pos + 8));  // a writer that never finished says more
            }
            // Chunks start at even offsets, and the pad byte is not part of the size: a chunk of 5
            // bytes takes 8 + 5 + 1 = 14.
            pos += 8 + size + (size & 1);
        }
        if (!found) return win::E_FAIL;
        const win::WAVEFORMATEX& format = *found;
        std::u16string name(WaveFormatTagName(format.wFormatTag));
        // A tag without a name is still reported, by number: 0x1234 becomes "Unknown Audio
        // Codec(0x1234)".
        if (name.empty()) {
            char text[40];
            std::snprintf(text, sizeof text, "Unknown Audio Codec(0x%x)", format.wFormatTag);
            name = WidenSystemCodePage(text, std::strlen(text));
        }
        SetString(MFI_PROP_AUDIO_CODEC, name);
        SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(std::int64_t(format.nAvgBytesPerSec) * 8));
        SetWaveFormat(format);
        const std::uint64_t bytesPerSecond = format.nAvgBytesPerSec;
        // This is a number of bytes, not of samples. Without a "data" chunk the size of the whole
        // RIFF stands in for it.
        const std::uint64_t samples = dataBytes.value_or(riffSize);
        // 441,000 bytes at 176,400 per second give 2500 ms; a rate of 0 gives 0 instead of a
        // division by zero.
        SetLong(MFI_PROP_DURATION, bytesPerSecond ? ClampToInt32(std::int64_t(samples * 1000 / bytesPerSecond)) : 0);
        SetLong(MFI_PROP_MEDIA_TYPE, mediatype::Wave);
        SetFlag(MFI_PROP_HAS_AUDIO, true);
        return win::S_OK;
    }

    // Reads up to `want` bytes of a chunk of `size` bytes into `out`; bytes the chunk lacks are zero.
    static void ReadFixed(MfiReader& in, std::uint8_t* out, std::size_t want, std::uint64_t size)
    {
        // Cleared first because the read may deliver less than `want`, either through a small
        // chunk or at the end of the file.
        std::memset(out, 0, want);
        ReadBytes(in, out, std::uint32_t(std::min<std::uint64_t>(want, size)));
    }

    // Walks the chunks in [begin, end) of a list of type `listType`.
    bool Walk(MfiReader& in, std::uint32_t listType, std::uint64_t begin, std::uint64_t end, int depth)
    {
        // A failed seek or a short read ends the walk with true, so a truncated file keeps what
        // was read so far. False comes only from an oversized INFO chunk, here or in a nested
        // list.
        for (std::uint64_t pos = begin; pos + 8 <= end;) {
            if (!in.SeekTo(pos)) return true;
            std::uint8_t header[8];
            if (ReadBytes(in, header, 8) != 8) return true;
            const std::uint32_t id = LoadBE32(header);
            const std::uint64_t size = LoadLE32(header + 4);
            const std::uint64_t payload = pos + 8;
            // Computed in 64 bits from the stored size, not from the clamped payloadEnd, so a
            // chunk that overruns its list ends the loop.
            const std::uint64_t next = payload + size + (size & 1);
            const std::uint64_t payloadEnd = std::min(payload + size, end);
            if (id == Fourcc("LIST")) {
                // The first four bytes of a list are its type, which WalkList reads; a smaller
                // list has none.
                if (size >= 4 && !WalkList(in, payload, payloadEnd, depth)) return false;
            } else if (listType == Fourcc("INFO")) {
                if (size > kMaxInfoText) return false;
                if (size != 0) ReadInfoText(in, id, payloadEnd - payload);
            } else if (id == Fourcc("avih")) {
                ReadMainHeader(in, size);
            } else if (id == Fourcc("dmlh")) {
                ReadExtendedHeader(in);
            } else if (id == Fourcc("strh")) {
                ReadStreamHeader(in, size);
            } else if (id == Fourcc("strf")) {
                ReadStreamFormat(in, size);
            }
            pos = next;
        }
        return true;
    }

    bool WalkList(MfiReader& in, std::uint64_t payload, std::uint64_t payloadEnd, int depth)
    {
        // Relies on Walk having just read the chunk header, which leaves the reader at the
        // payload.
        const std::uint32_t type = ReadBE32(in);
        if (type == Fourcc("movi")) {
            // The media data is never walked as headers. The search depends on m_videoKind, so the
            // video's "strf" must have come before "movi".
            if (m_videoKind == kMpeg4) SearchProfileByte(in, payload + 4, payloadEnd);
            return true;
        }
        if (depth >= kMaxListDepth) return true;
        return Walk(in, type, payload + 4, payloadEnd, depth + 1);
    }

    void ReadInfoText(MfiReader& in, std::uint32_t id, std::uint64_t size)
    {
        const std::vector<std::uint8_t> text = ReadBlock(in, size);
        // Of the INFO texts only the title is kept.
        if (id == Fourcc("INAM")) SetString(MFI_PROP_TITLE, WidenSystemCodePage(text.data(), text.size()));
    }

    void ReadMainHeader(MfiReader& in, std::uint64_t size)
    {
        std::uint8_t h[56];
        ReadFixed(in, h, sizeof h, size);
        const std::uint32_t microsecondsPerFrame = LoadLE32(h);
        m_totalFrames = LoadLE32(h + 16);
        SetLong(MFI_PROP_FRAME_COUNT, std::int32_t(m_totalFrames));
        // 40,000 microseconds give 25 frames per second. With 0 the rate stays unset, and later
        // steps test for that before they divide by it.
        if (microsecondsPerFrame) {
            m_frameRate = 1'000'000.0 / microsecondsPerFrame;
            SetDouble(MFI_PROP_FRAME_RATE, m_frameRate);
            // Kept in the member but not published yet: the stream formats decide which duration
            // properties apply, and may first correct the rate.
            m_duration = DurationOfFrames();
        }
    }

    // The OpenDML header: the frames of the whole file, of which the main header counts only those
    // of the first RIFF (the first gibibyte).
    void ReadExtendedHeader(MfiReader& in)
    {
        m_totalFrames = ReadLE32(in);
        SetLong(MFI_PROP_FRAME_COUNT, std::int32_t(m_totalFrames));
        if (m_frameRate <= 0) return;
        m_duration = DurationOfFrames();
        SetLong(MFI_PROP_DURATION, ClampToInt32(m_duration));
        // Replaces the durations that the streams read so far have published from the smaller
        // frame count.
        if (m_videoSeen) SetLong(MFI_PROP_VIDEO_DURATION, ClampToInt32(m_duration));
        if (m_audioSeen) SetLong(MFI_PROP_AUDIO_DURATION, ClampToInt32(m_duration));
    }

    void ReadStreamHeader(MfiReader& in, std::uint64_t size)
    {
        std::uint8_t h[56];
        ReadFixed(in, h, sizeof h, size);
        // Type and handler are loaded big-endian to be comparable with Fourcc; the numbers are
        // little-endian.
        m_stream.type = LoadBE32(h);
        m_stream.handler = LoadBE32(h + 4);
        m_stream.scale = LoadLE32(h + 20);
        m_stream.rate = LoadLE32(h + 24);
        m_stream.frameRight = std::int16_t(LoadLE16(h + 52));
        m_stream.frameBottom = std::int16_t(LoadLE16(h + 54));
    }

    // Picks the reader by the type in the latest stream header; formats of other stream types are
    // ignored.
    void ReadStreamFormat(MfiReader& in, std::uint64_t size)
    {
        if (m_stream.type == Fourcc("vids")) ReadVideoFormat(in, size);
        else if (m_stream.type == Fourcc("auds")) ReadAudioFormat(in, size);
        else if (m_stream.type == Fourcc("iavs")) ReadDvFormat(in, size);
    }

    void TakeStreamRate()
    {
        // With a scale of 0 the rate from the main header stays in force. Otherwise the stream's
        // own is more exact: 30000 / 1001 is 29.97.
        if (m_stream.scale == 0) return;
        m_frameRate = double(m_stream.rate) / m_stream.scale;
        SetDouble(MFI_PROP_FRAME_RATE, m_frameRate);
    }

    void SetVideoDurationFromFrames()
    {
        if (m_frameRate <= 0) return;
        m_duration = DurationOfFrames();
        SetLong(MFI_PROP_DURATION, ClampToInt32(m_duration));
        SetLong(MFI_PROP_VIDEO_DURATION, ClampToInt32(m_duration));
    }

    void ReadVideoFormat(MfiReader& in, std::uint64_t size)
    {
        m_videoSeen = true;
        std::uint8_t bih[40];
        ReadFixed(in, bih, sizeof bih, size);
        SetShort(MFI_PROP_BITS_PER_PIXEL, LoadLE16(bih + 14));
        const std::uint8_t* compression = bih + 16;
        // A 0xFF byte marks the compression field as garbage; codec and picture size then come
        // from the stream header instead.
        const bool unusable = std::find(compression, compression + 4, 0xFF) != compression + 4;
        const std::u16string codec = FourccText(unusable ? m_stream.handler : LoadBE32(compression));
        SetShort(MFI_PROP_WIDTH, unusable ? m_stream.frameRight : std::int32_t(LoadLE32(bih + 4)));
        SetShort(MFI_PROP_HEIGHT, unusable ? m_stream.frameBottom : std::int32_t(LoadLE32(bih + 8)));
        SetString(MFI_PROP_VIDEO_CODEC, codec);
        // Must precede the duration, which divides the frame count by this rate.
        TakeStreamRate();
        SetVideoDurationFromFrames();
        if (const int kind = VideoKindOf(codec)) {
            SetLong(MFI_PROP_SUBTYPE, kind);
            m_videoKind = kind;
        }
        // Uncompressed video carries no codec text, so it gets a name here, after the kind lookup
        // has used the original text.
        if (codec.empty()) SetString(MFI_PROP_VIDEO_CODEC, u"RGB");
        SetFlag(MFI_PROP_HAS_VIDEO, true);
    }

    void ReadAudioFormat(MfiReader& in, std::uint64_t size)
    {
        m_audioSeen = true;
        std::uint8_t w[18];
        ReadFixed(in, w, sizeof w, size);
        win::WAVEFORMATEX format = WaveFormatAt(w);
        format.cbSize = LoadLE16(w + 16);
        // Five channels are reported as six. This and the next two steps depend on their order:
        // the block size uses the channels, and the byte rate uses the block size. 16 bits in 2
        // channels give 4 bytes, and at 44100 Hz 176,400 bytes per second.
        if (format.nChannels == 5) format.nChannels = 6;
        if (format.nBlockAlign == 0) format.nBlockAlign = win::WORD(std::uint32_t(format.wBitsPerSample) * format.nChannels / 8);
        if (format.nAvgBytesPerSec == 0) format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        SetString(MFI_PROP_AUDIO_CODEC, WaveFormatTagName(format.wFormatTag));
        SetWaveFormat(format);
        m_audioBitrate = std::int64_t(format.nAvgBytesPerSec) * 8;
        SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(m_audioBitrate));
        SetFlag(MFI_PROP_HAS_AUDIO, true);
        // Only when no frame count gave a duration is it estimated, from the file size and the
        // audio byte rate. Otherwise the audio is given the movie's duration.
        if (m_duration <= 0 && format.nAvgBytesPerSec != 0)
            m_duration = std::int64_t(m_fileSize * 1000 / format.nAvgBytesPerSec);
        SetLong(MFI_PROP_AUDIO_DURATION, ClampToInt32(m_duration));
        SetLong(MFI_PROP_DURATION, ClampToInt32(m_duration));
    }

    // A DV type-1 stream: video and its interleaved audio described by one format.
    void ReadDvFormat(MfiReader& in, std::uint64_t size)
    {
        std::uint8_t dv[32];
        ReadFixed(in, dv, sizeof dv, size);
        // With -64 in the first field no audio properties are taken from the format.
        if (std::int32_t(LoadLE32(dv)) != -64) {
            static constexpr std::uint32_t kRates[8] = {48000, 44100, 32000};
            win::WAVEFORMATEX format;
            // Bits 3 to 5 of the fourth byte select the rate: 0x08 gives index 1, 44100 Hz.
            // Indexes 3 to 7 have no entry and give 0.
            format.nSamplesPerSec = kRates[(LoadBE32(dv) >> 3) & 7];
            format.nChannels = 2;
            format.wBitsPerSample = 16;
            format.nBlockAlign = 4;
            format.nAvgBytesPerSec = format.nSamplesPerSec * 4;
            SetWaveFormat(format);
            SetString(MFI_PROP_AUDIO_CODEC, u"PCM");
            m_audioBitrate = std::int64_t(format.nAvgBytesPerSec) * 8;
            SetLong(MFI_PROP_AUDIO_BITRATE, ClampToInt32(m_audioBitrate));
        }
        SetLong(MFI_PROP_SUBTYPE, kDvType1);
        m_videoKind = kDvType1;
        m_videoSeen = true;
        if (m_stream.scale != 0) {
            TakeStreamRate();
            const std::u16string handler = FourccText(m_stream.handler);
            SetString(MFI_PROP_VIDEO_CODEC, handler);
            // The cast cuts off the fraction, so rates above 24 and below 26 count as 25. For
            // 29.97 the difference 4.97 becomes 4, which selects the 480 or 960 line height.
            const bool fiftyHertz = std::int64_t(m_frameRate - 25) == 0;
            if (EqualsIgnoringCase(handler, u"dvsd")) {
                SetShort(MFI_PROP_WIDTH, 720);
                SetShort(MFI_PROP_HEIGHT, fiftyHertz ? 576 : 480);
            } else if (EqualsIgnoringCase(handler, u"dvhd")) {
                SetShort(MFI_PROP_WIDTH, 1440);
                SetShort(MFI_PROP_HEIGHT, fiftyHertz ? 1152 : 960);
            }
            SetVideoDurationFromFrames();
        }
        SetFlag(MFI_PROP_HAS_VIDEO, true);
    }

    // Looks into the first video chunks of the "movi" list for the MPEG-4 visual object sequence start
    // code 00 00 01 B0; the byte after it is the profile and level.
    void SearchProfileByte(MfiReader& in, std::uint64_t begin, std::uint64_t end)
    {
        // Both the list's end and the search limit bound the walk; a chunk reaching past the limit
        // is read only up to it.
        const std::uint64_t limit = std::min(end, begin + kProfileSearchBytes);
        std::vector<std::uint8_t> data;
        for (std::uint64_t pos = begin; pos + 8 <= limit;) {
            if (!in.SeekTo(pos)) return;
            std::uint8_t header[8];
            if (ReadBytes(in, header, 8) != 8) return;
            const std::uint64_t size = LoadLE32(header + 4);
            // Stream data chunks are named by two digits for the stream and two characters for the
            // kind, as in "00dc"; others are stepped over.
            const bool streamChunk = IsDigit(header[0]) && IsDigit(header[1]);
            const std::string_view kind(reinterpret_cast<const char*>(header + 2), 2);
            if (streamChunk && (kind == "dc" || kind == "db" || kind == "wb" || kind == "__")) {
                data = ReadBlock(in, std::min(size, limit - (pos + 8)));
                static constexpr std::uint8_t kStart[] = {0, 0, 1, 0xB0};
                const auto at = std::search(data.begin(), data.end(), std::begin(kStart), std::end(kStart));
                // The byte after the start code must lie in the same chunk; if the code ends the
                // chunk, the search goes on with the next one. For 00 00 01 B0 F5 the result is
                // 0xF5.
                if (at != data.end() && at + 4 != data.end()) {
                    SetLong(MFI_PROP_MPEG4_PROFILE, at[4]);
                    return;
                }
            }
            pos += 8 + size + (size & 1);
        }
    }

    // In milliseconds: 1500 frames at 25 per second give 60,000. Callers make sure that
    // m_frameRate is above 0.
    std::int64_t DurationOfFrames() const { return std::int64_t(TruncateToInt32(m_totalFrames / m_frameRate * 1000)); }

    std::uint64_t m_fileSize = 0;
    StreamHeader m_stream;
    std::uint32_t m_totalFrames = 0;
    double m_frameRate = 0;
    // Milliseconds, 0 while unknown. Shared by all streams: frames set it, audio only fills it in
    // when it is still empty, and Parse divides by it for the video bitrate.
    std::int64_t m_duration = 0;
    std::int64_t m_audioBitrate = 0;
    bool m_videoSeen = false;
    bool m_audioSeen = false;
    int m_videoKind = kDefaultKind;
};

}  // namespace

std::unique_ptr<MediaFileParser> MakeRiffParser(int, int) { return std::make_unique<RiffParser>(); }
